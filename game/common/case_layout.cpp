/*
 * Builds a case's picture names from its number and passes each finished name through the case's
 * exceptions. The callers thus ask by role and index and need not know which pictures are named
 * irregularly.
 */
#include "game/common/case_layout.hpp"

namespace casebook {
namespace {

// Pads to two places: 7 gives "07", 18 stays "18".
std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

std::string CasePictures::resolve(std::string usual) const {
    // Compares the whole usual name, ending included; the first match wins and its replacement is
    // not looked up again.
    for (const PictureException& exception : exceptions_) {
        if (exception.usual == usual) return exception.actual;
    }
    return usual;
}

std::string CasePictures::background() const {
    return resolve(prefix() + "_bg.png");
}

std::string CasePictures::object(int k) const {
    return resolve(prefix() + "_object_" + twoDigits(k) + ".png");
}

std::string CasePictures::thumbnail(int k) const {
    return resolve(prefix() + "_thumb_" + twoDigits(k) + ".png");
}

std::string CasePictures::clue(int k) const {
    return resolve(prefix() + "_clue_" + twoDigits(k) + ".png");
}

std::string CasePictures::cluePopup(int k) const {
    return resolve("mission_complete_" + prefix() + "_clue_" + twoDigits(k) + ".png");
}

std::string CasePictures::arrestCard(int k) const {
    return resolve("suspect_arrest_" + prefix() + "_clue_" + twoDigits(k) + ".png");
}

// Unlike objects and clues, the suspect's number is not padded: suspect 2 of case 10 is
// "L10_suspect_2.png".
std::string CasePictures::suspect(int i) const {
    return resolve(prefix() + "_suspect_" + std::to_string(i) + ".png");
}

std::string CasePictures::criminal() const {
    return resolve(prefix() + "_criminal.png");
}

}  // namespace casebook
