/*
 * Holds the press animation and the faded scene change that the screens share.
 */
#include "game/common/board.hpp"

#include "engine/actions.hpp"
#include "engine/log.hpp"

namespace casebook {

void pressBounce(eng::Node* node, double k, float scaleX, float scaleY) {
    const auto peak = static_cast<float>(k * (static_cast<double>(scaleX) + scaleY) / 2);
    // The bounce ends on the mean, not on the node's two factors: scales 1.25 and 0.75 with k 1.2
    // rise to 1.2 and settle at 1.0 on both axes.
    const float rest = (scaleX + scaleY) / 2;
    node->runAction(
        eng::Sequence::create(eng::ScaleTo::create(0.2f, peak), eng::ScaleTo::create(0.2f, rest)));
}

void changeScene(std::unique_ptr<eng::Scene> scene) {
    if (!scene) {
        eng::platformLog(eng::LogPriority::Error, "casebook",
                         "the next scene could not be built; staying on this one");
        return;
    }
    eng::Director::getInstance()->replaceScene(std::move(scene), 0.5f);
}

}  // namespace casebook
