// casebook-assetgen: builds the placeholder asset pack from assets/manifest.txt.
//
//   casebook-assetgen MANIFEST --out DIR [--font FILE.ttf]   write every file into DIR
//   casebook-assetgen MANIFEST --check DIR                   verify a pack against the list
//   casebook-assetgen MANIFEST --list                        print every file name
//
// Exit status: 0 on success, 1 for a bad manifest, a failed write or a failed check, 2 for
// bad arguments. The output depends on nothing but the manifest and the font file.

#include <png.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "font5x8.hpp"

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// Manifest

enum class Kind { Picture, Sound, Music, Particles, Font };

// One row of kParticleKeys: the key, the value used when a manifest line does not set it, and a
// range whose two ends are both allowed. The integer flag does two jobs: parseEntry then demands a
// whole number, and plistText writes an integer element instead of a real one.
struct ParticleKey {
    std::string_view name;
    double fallback;
    double min;
    double max;
    bool integer = false;
};

// Bound for keys without a tighter limit. Since the ranges include their ends, 1000000 is accepted
// and 1000000.5 is refused.
constexpr double kHuge = 1e6;

// The emitter keys the engine's particle reader understands, in the order they are written,
// with the value written when the manifest line does not set one. textureFileName comes from
// the line's texture field.
constexpr std::array<ParticleKey, 23> kParticleKeys = {{
    {"maxParticles", 50, 1, 10000, true},
    {"duration", -1, -1, kHuge},
    {"particleLifespan", 1, 0.01, kHuge},
    {"particleLifespanVariance", 0, 0, kHuge},
    {"angle", 90, -kHuge, kHuge},
    {"angleVariance", 0, 0, 360},
    {"speed", 50, -kHuge, kHuge},
    {"speedVariance", 0, 0, kHuge},
    {"gravityx", 0, -kHuge, kHuge},
    {"gravityy", 0, -kHuge, kHuge},
    {"sourcePositionVariancex", 0, 0, kHuge},
    {"sourcePositionVariancey", 0, 0, kHuge},
    {"startParticleSize", 16, 0, kHuge},
    {"startParticleSizeVariance", 0, 0, kHuge},
    {"finishParticleSize", 4, 0, kHuge},
    {"startColorRed", 1, 0, 1},
    {"startColorGreen", 1, 0, 1},
    {"startColorBlue", 1, 0, 1},
    {"startColorAlpha", 1, 0, 1},
    {"finishColorRed", 1, 0, 1},
    {"finishColorGreen", 1, 0, 1},
    {"finishColorBlue", 1, 0, 1},
    {"finishColorAlpha", 0, 0, 1},
}};

// Largest side parseSide accepts. Canvas keeps the whole picture in memory at four bytes a pixel,
// so 8192 by 8192 takes 256 MiB; doubling this limit would make the worst case four times as
// large.
constexpr int kMaxPictureSide = 8192;

// The manifest has words for two of these, frame and plain. Named is what a picture line gets when
// it leaves the style out.
enum class PictureStyle {
    Named,  // filled, with the name on it
    Frame,  // see-through inside, the name on a tab
    Plain,  // filled, without a name
};

// One checked manifest line. parseEntry fills the fields that belong to the kind and leaves the
// others at their defaults, so code reading an entry must look at kind first.
struct Entry {
    Kind kind = Kind::Picture;
    std::string name;
    // Manifest line number, counted from 1. It outlives parsing because the texture check in
    // readManifest and the write errors in generate point back to it.
    int line = 0;
    // Pictures.
    int width = 0;
    int height = 0;
    PictureStyle style = PictureStyle::Named;
    // Particle files: the texture and one value per key of kParticleKeys.
    std::string texture;
    // Runs parallel to kParticleKeys: value k belongs to key k. It is empty for the other kinds,
    // and plistText indexes it without a size check, so a particle entry needs the full length
    // even when its line sets no key.
    std::vector<double> particleValues;
};

// The quotes are stripped from text, so the flag is what still tells a quoted word from a bare
// one. parseEntry relies on it both ways: file names must be quoted, while kinds, sizes, styles
// and settings must not be.
struct Token {
    std::string text;
    bool quoted = false;
};

// Prints errors at once and counts them, so one run can show the mistakes of many lines. Printing
// stops nothing by itself; readManifest looks at the count at the end and then rejects the
// manifest as a whole.
class Diagnostics {
public:
    explicit Diagnostics(std::string file) : file_(std::move(file)) {}
    void error(int line, const std::string& message) {
        std::cerr << file_ << ':' << line << ": " << message << '\n';
        ++count_;
    }
    int count() const { return count_; }

private:
    std::string file_;
    int count_ = 0;
};

// The size test comes first because the subtraction in substr is unsigned and would wrap round for
// a text shorter than the suffix.
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Folds the letters A to Z and leaves other bytes alone, whatever the locale. Names that differ in
// the case of an accented letter therefore count as different in readManifest.
std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    return result;
}

// Splits a line into bare and double-quoted tokens; '#' outside quotes ends the line.
std::optional<std::vector<Token>> tokenize(std::string_view line, std::string& problem) {
    std::vector<Token> tokens;
    size_t at = 0;
    auto isSpace = [](char ch) { return ch == ' ' || ch == '\t'; };
    while (at < line.size()) {
        if (isSpace(line[at])) {
            ++at;
            continue;
        }
        if (line[at] == '#') break;
        Token token;
        if (line[at] == '"') {
            // Quoted names have no escape sequences: the next double quote ends the name, so a
            // name cannot contain one. Blanks and '#' inside the quotes are kept as part of it.
            const size_t close = line.find('"', at + 1);
            if (close == std::string_view::npos) {
                problem = "unterminated quoted name";
                return std::nullopt;
            }
            token.text = std::string(line.substr(at + 1, close - at - 1));
            token.quoted = true;
            at = close + 1;
            // Without this test, "a.png"64 would quietly split into a name and a number. A comment
            // may follow directly, so "a.png"#note is accepted.
            if (at < line.size() && !isSpace(line[at]) && line[at] != '#') {
                problem = "a quoted name must be followed by a blank";
                return std::nullopt;
            }
        } else {
            const size_t start = at;
            // A bare token also stops at a quote, so speed="5" becomes the bare token speed= and a
            // quoted 5; parseEntry then refuses the first for its empty value. The first character
            // is neither blank, quote nor '#' here, so at least one is consumed and the outer loop
            // moves on.
            while (at < line.size() && !isSpace(line[at]) && line[at] != '"' && line[at] != '#') {
                ++at;
            }
            token.text = std::string(line.substr(start, at - start));
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::optional<int> parseSide(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end pointer must reach the end of the text, as from_chars is content with a leading
    // number: "64px" would otherwise pass as 64. It also takes no leading plus sign or blank, so
    // "+64" fails.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (value < 1 || value > kMaxPictureSide) return std::nullopt;
    return value;
}

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reads "inf" and "nan" as valid doubles, hence the test for a finite value. A NaN
    // would also slip through the range test in parseEntry, because comparisons with it are false.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// A file name that stays inside the pack folder and names its own type.
std::optional<std::string> checkName(const Token& token,
                                     std::initializer_list<std::string_view> extensions) {
    // The result has the opposite sense to the parse functions: a returned string describes the
    // problem, and nothing means the name is good.
    if (!token.quoted) return "file names are written in double quotes";
    const std::string& name = token.text;
    if (name.empty()) return "empty file name";
    // Backslashes are refused on every platform, not just where they separate folders, so a
    // manifest is judged the same way everywhere.
    if (name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        return "file name \"" + name + "\" must be a plain name, without a folder";
    }
    // The cast matters where char is signed: bytes of UTF-8 letters would be negative there, count
    // as less than 0x20 and be refused as control characters.
    if (std::any_of(name.begin(), name.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) {
        return "file name \"" + name + "\" holds a control character";
    }
    const std::string lower = lowered(name);
    for (const auto extension : extensions) {
        // The extension is compared without regard to letter case, so "Icon.PNG" passes. The
        // strict size comparison refuses a bare ".png", which has nothing in front of the
        // extension.
        if (endsWith(lower, extension) && lower.size() > extension.size()) return std::nullopt;
    }
    std::string expected;
    for (const auto extension : extensions) {
        // Joins the choices for the message: .wav and .mp3 give ".wav or .mp3".
        expected += (expected.empty() ? "" : " or ") + std::string(extension);
    }
    return "file name \"" + name + "\" must end in " + expected;
}

std::optional<Kind> kindNamed(std::string_view word) {
    if (word == "picture") return Kind::Picture;
    if (word == "sound") return Kind::Sound;
    if (word == "music") return Kind::Music;
    if (word == "particles") return Kind::Particles;
    if (word == "font") return Kind::Font;
    return std::nullopt;
}

// Reads one entry from a line's tokens; reports and returns nothing when the line is wrong.
std::optional<Entry> parseEntry(const std::vector<Token>& tokens, int line, Diagnostics& diag) {
    // front() needs at least one token; readManifest skips blank and comment lines before it calls
    // this.
    const Token& head = tokens.front();
    const auto kind = head.quoted ? std::nullopt : kindNamed(head.text);
    if (!kind) {
        diag.error(line, "unknown kind \"" + head.text +
                             "\" (expected picture, sound, music, particles or font)");
        return std::nullopt;
    }
    if (tokens.size() < 2) {
        diag.error(line, head.text + ": missing file name");
        return std::nullopt;
    }
    Entry entry;
    entry.kind = *kind;
    entry.line = line;
    entry.name = tokens[1].text;
    const size_t args = tokens.size() - 2;
    // Reports and yields the empty result in one step, so a case can leave with a single return.
    // No half-filled entry gets out, as entry is returned only at the very end.
    auto fail = [&](const std::string& message) {
        diag.error(line, message);
        return std::nullopt;
    };
    switch (*kind) {
        case Kind::Picture: {
            if (auto bad = checkName(tokens[1], {".png"})) return fail(*bad);
            // Must come before tokens[2] and tokens[3] are read, because indexing a vector is not
            // checked. args leaves out the kind and the name, so a line with a style has args 3
            // and five tokens.
            if (args != 2 && args != 3) {
                return fail("picture: expected \"NAME.png\" W H [frame|plain]");
            }
            const auto width = parseSide(tokens[2].text);
            const auto height = parseSide(tokens[3].text);
            if (tokens[2].quoted || tokens[3].quoted || !width || !height) {
                return fail("picture \"" + entry.name + "\": bad size " + tokens[2].text + " x " +
                            tokens[3].text + " (whole numbers from 1 to " +
                            std::to_string(kMaxPictureSide) + ")");
            }
            entry.width = *width;
            entry.height = *height;
            if (args == 3) {
                const std::string& style = tokens[4].text;
                if (tokens[4].quoted || (style != "frame" && style != "plain")) {
                    return fail("picture \"" + entry.name + "\": unknown style \"" + style +
                                "\" (the styles are frame and plain)");
                }
                entry.style = style == "frame" ? PictureStyle::Frame : PictureStyle::Plain;
            }
            break;
        }
        case Kind::Sound:
        case Kind::Music:
            if (auto bad = checkName(tokens[1], {".wav", ".mp3"})) return fail(*bad);
            // One message serves both kinds, so it takes the word from the line itself. The
            // extension has no effect on what is written: generate puts RIFF/WAVE data under a
            // .mp3 name too, and checkFile looks for exactly that.
            if (args != 0) return fail(head.text + ": expected only the file name");
            break;
        case Kind::Font:
            if (auto bad = checkName(tokens[1], {".ttf"})) return fail(*bad);
            if (args != 0) return fail("font: expected only the file name");
            break;
        case Kind::Particles: {
            if (auto bad = checkName(tokens[1], {".plist"})) return fail(*bad);
            if (args < 1)
                return fail("particles: expected \"NAME.plist\" \"TEXTURE.png\" [key=value ...]");
            if (auto bad = checkName(tokens[2], {".png"}))
                return fail("particles texture: " + *bad);
            entry.texture = tokens[2].text;
            entry.particleValues.resize(kParticleKeys.size());
            // Tracks which keys the line has set. The values cannot tell, since they start out as
            // the fallbacks: speed=50 looks the same as no speed at all, yet a second speed must
            // still be reported.
            std::vector<bool> given(kParticleKeys.size(), false);
            for (size_t k = 0; k < kParticleKeys.size(); ++k) {
                entry.particleValues[k] = kParticleKeys[k].fallback;
            }
            // Settings start at token 3, after the kind, the file name and the texture. They may
            // come in any order, because the values are stored by the key's place in the table.
            for (size_t t = 3; t < tokens.size(); ++t) {
                const std::string& setting = tokens[t].text;
                const size_t equals = setting.find('=');
                if (tokens[t].quoted || equals == std::string::npos) {
                    return fail("particles \"" + entry.name + "\": expected key=value, got \"" +
                                setting + "\"");
                }
                const std::string_view key = std::string_view(setting).substr(0, equals);
                const auto found =
                    std::find_if(kParticleKeys.begin(), kParticleKeys.end(),
                                 [&](const ParticleKey& known) { return known.name == key; });
                if (found == kParticleKeys.end()) {
                    return fail(
                        "particles \"" + entry.name + "\": unknown key \"" + std::string(key) +
                        "\"" +
                        (key == "textureFileName" ? " (the texture is the second field)" : ""));
                }
                // The place in the table doubles as the index into given and particleValues, which
                // is what keeps the three in step.
                const auto index = static_cast<size_t>(found - kParticleKeys.begin());
                if (given[index]) {
                    return fail("particles \"" + entry.name + "\": key \"" + std::string(key) +
                                "\" given twice");
                }
                given[index] = true;
                const auto value = parseNumber(std::string_view(setting).substr(equals + 1));
                const bool whole = value && std::floor(*value) == *value;
                // value must be tested first, as the later parts dereference it. The range alone
                // cannot describe duration: its minimum of -1 would also let through -0.5 and 0,
                // so the last part allows -1 or a positive number and nothing else.
                if (!value || *value < found->min || *value > found->max ||
                    (found->integer && !whole) ||
                    (key == "duration" && *value != -1 && *value <= 0)) {
                    return fail("particles \"" + entry.name + "\": bad value for " +
                                std::string(key) + ": \"" + setting.substr(equals + 1) + "\"");
                }
                entry.particleValues[index] = *value;
            }
            break;
        }
    }
    return entry;
}

// Reads the whole manifest before judging it: faulty lines are reported and skipped, and a single
// error makes the result empty. The commands therefore never work from part of a manifest. A
// manifest with no entries is valid and gives an empty list.
std::optional<std::vector<Entry>> readManifest(const fs::path& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "casebook-assetgen: cannot read " << path.string() << '\n';
        return std::nullopt;
    }
    Diagnostics diag(path.string());
    std::vector<Entry> entries;
    std::map<std::string, int> lineOfName;         // exact names
    std::map<std::string, int> lineOfLoweredName;  // for packs on case-blind file systems
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // getline leaves the carriage return of a CRLF line in place, and tokenize does not treat
        // it as a blank. It would stick to the last token, and a height of 64 would no longer
        // parse.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string problem;
        const auto tokens = tokenize(text, problem);
        if (!tokens) {
            diag.error(line, problem);
            continue;
        }
        if (tokens->empty()) continue;
        auto entry = parseEntry(*tokens, line, diag);
        if (!entry) continue;
        // Exact duplicates are tested before case variants because they would match the lowered
        // map as well and get the less precise message. A rejected line is not recorded, so later
        // duplicates still refer to the first one that was accepted.
        if (const auto seen = lineOfName.find(entry->name); seen != lineOfName.end()) {
            diag.error(line, "duplicate name \"" + entry->name + "\" (first on line " +
                                 std::to_string(seen->second) + ")");
            continue;
        }
        if (const auto seen = lineOfLoweredName.find(lowered(entry->name));
            seen != lineOfLoweredName.end()) {
            diag.error(line, "name \"" + entry->name + "\" differs only in letter case from line " +
                                 std::to_string(seen->second));
            continue;
        }
        lineOfName.emplace(entry->name, line);
        lineOfLoweredName.emplace(lowered(entry->name), line);
        entries.push_back(std::move(*entry));
    }
    // Textures are checked in a second pass so that a particle line may stand above the picture it
    // uses. The comparison is exact, including letter case. A picture whose own line was rejected
    // is not in the list, so a particle line using it is reported as well.
    for (const Entry& entry : entries) {
        if (entry.kind != Kind::Particles) continue;
        const auto picture = std::find_if(entries.begin(), entries.end(), [&](const Entry& other) {
            return other.kind == Kind::Picture && other.name == entry.texture;
        });
        if (picture == entries.end()) {
            diag.error(entry.line, "particles \"" + entry.name + "\": texture \"" + entry.texture +
                                       "\" is not a picture of the manifest");
        }
    }
    if (diag.count() > 0) {
        std::cerr << "casebook-assetgen: " << diag.count() << " error(s) in " << path.string()
                  << '\n';
        return std::nullopt;
    }
    return entries;
}

// ---------------------------------------------------------------------------------------------
// Pictures

uint32_t nameHash(std::string_view name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (const char ch : name) {
        // The cast keeps the result the same whether char is signed or not; a negative char would
        // be widened with set upper bits and change the whole hash.
        hash ^= static_cast<unsigned char>(ch);
        hash *= 16777619u;
    }
    return hash;
}

// Opaque black by default. The members are in the byte order of the canvas and of the PNG rows,
// and fromHsv, darker and inkFor fill them by position.
struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Maps 0 to 1 onto 0 to 255 with rounding, so 0.484 gives 123. Clamping first keeps small
// floating-point excess from wrapping round in the cast to a byte.
uint8_t channel(double unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

// Hue is in degrees and must not be negative; saturation and value run from 0 to 1. c is the
// spread between strongest and weakest channel, x the middle channel and m the amount added to all
// three. For 280, 0.36, 0.55: c is 0.198, x 0.132, m 0.352 and the sector 4, which gives 123, 90,
// 140.
Rgba fromHsv(double hue, double saturation, double value) {
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double m = value - c;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(hue / 60.0) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    return {channel(r + m), channel(g + m), channel(b + m), 255};
}

// Derives a muted colour from the hash: hue 0 to 359, saturation 0.35 to 0.74, value 0.55 to 0.94.
// The shifts take the three from different parts of the hash so that they vary separately. A hash
// of 1000 gives hue 280, saturation 0.36 and value 0.55.
Rgba fillColour(uint32_t hash) {
    const double hue = static_cast<double>(hash % 360u);
    const double saturation = 0.35 + static_cast<double>((hash >> 9) % 40u) / 100.0;
    const double value = 0.55 + static_cast<double>((hash >> 17) % 40u) / 100.0;
    return fromHsv(hue, saturation, value);
}

Rgba darker(Rgba colour) {
    // Scales to 55 percent in whole numbers, rounding down: 123, 90, 140 becomes 67, 49, 77. The
    // product is computed as int, so it does not overflow the byte.
    auto scale = [](uint8_t v) { return static_cast<uint8_t>(v * 11 / 20); };
    return {scale(colour.r), scale(colour.g), scale(colour.b), 255};
}

// Picks black or white ink by weighted brightness, on a scale from 0 to 255. The background 123,
// 90, 140 comes to 105, below 140, and gets white ink.
Rgba inkFor(Rgba background) {
    const int luminance = (299 * background.r + 587 * background.g + 114 * background.b) / 1000;
    return luminance >= 140 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

// RGBA picture in memory, stored row by row from the top with no padding, which is the layout
// writePng hands to libpng. It starts with all bytes zero, so whatever is not painted stays fully
// transparent; the frame style depends on that.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // Does no range check; y must be at least 0 and below height().
    const uint8_t* row(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) * 4;
    }

    // Fills the rectangle [x0, x1) x [y0, y1), clipped to the canvas; y grows downwards.
    void fill(int x0, int y0, int x1, int y1, Rgba colour) {
        // Clipping here is what lets border, text and drawPicture pass coordinates beyond the
        // edges. A rectangle that is empty or wholly outside paints nothing. Pixels are replaced,
        // alpha included, not blended.
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, width_), y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = pixels_.data() + (static_cast<size_t>(y) * width_ + x0) * 4;
            for (int x = x0; x < x1; ++x, row += 4) {
                row[0] = colour.r, row[1] = colour.g, row[2] = colour.b, row[3] = colour.a;
            }
        }
    }

    // A band of the given thickness just inside the edges.
    void border(int thickness, Rgba colour) {
        // The four bands overlap at the corners, which does no harm as they share one colour. On a
        // picture no wider or no higher than twice the thickness they cover everything.
        fill(0, 0, width_, thickness, colour);
        fill(0, height_ - thickness, width_, height_, colour);
        fill(0, 0, thickness, height_, colour);
        fill(width_ - thickness, 0, width_, height_, colour);
    }

    // Paints each set glyph cell as a square of scale by scale pixels and leaves the other cells
    // alone, so the background shows through. It does not wrap; what runs past the canvas is
    // clipped by fill.
    void text(std::string_view line, int left, int top, int scale, Rgba ink) {
        for (size_t i = 0; i < line.size(); ++i) {
            const int originX = left + static_cast<int>(i) * kAdvance * scale;
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int column = 0; column < kGlyphWidth; ++column) {
                    if (!glyphCell(line[i], column, row)) continue;
                    const int x = originX + column * scale, y = top + row * scale;
                    fill(x, y, x + scale, y + scale, ink);
                }
            }
        }
    }

    static constexpr int kAdvance = kGlyphWidth + 1;  // one blank column between glyphs
    static constexpr int kLineHeight = kGlyphHeight + 2;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// A name already broken into lines, with the scale it is to be drawn at. The size methods give the
// extent of the ink, so they take off the gap after the last glyph and below the last line. They
// expect at least one line.
struct Label {
    int scale = 1;
    std::vector<std::string> lines;
    int width() const {
        size_t longest = 0;
        for (const auto& line : lines)
            longest = std::max(longest, line.size());
        return static_cast<int>(longest) * Canvas::kAdvance * scale - scale;
    }
    int height() const {
        return static_cast<int>(lines.size()) * Canvas::kLineHeight * scale - 2 * scale;
    }
};

// Breaks a name into lines of at most perLine characters, after an underscore, dash, blank or
// plus where one falls in the line, else after a dot, else anywhere.
std::vector<std::string> wrap(std::string_view text, size_t perLine) {
    std::vector<std::string> lines;
    // perLine must be at least 1, or nothing would be cut off and the loop would not end. With
    // perLine 8, "btn_close.png" becomes "btn_", "close." and "png": the underscore lies within
    // the first eight characters, and the dot within the first eight of the rest.
    while (text.size() > perLine) {
        size_t cut = 0;
        for (const std::string_view breaks : {std::string_view("_- +"), std::string_view(".")}) {
            const size_t at = text.substr(0, perLine).find_last_of(breaks);
            if (at != std::string_view::npos) {
                // The break character stays at the end of its line, and because cut is at least 1
                // the text shrinks on each pass.
                cut = at + 1;
                break;
            }
        }
        if (cut == 0) cut = perLine;
        lines.emplace_back(text.substr(0, cut));
        text.remove_prefix(cut);
        // Blanks at the start of the next line would show as an indent, so they are dropped.
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
    if (!text.empty()) lines.emplace_back(text);
    return lines;
}

// The largest scale, up to maxScale, at which the name fits the box; at scale 1 the lines that
// do not fit are dropped.
Label fitLabel(std::string_view text, int boxWidth, int boxHeight, int maxScale) {
    for (int scale = maxScale; scale >= 1; --scale) {
        // n glyphs take n * kAdvance * scale - scale pixels, since the last needs no gap after it.
        // Solving for n gives this quotient, and adding scale to the box width makes up for the
        // missing gap. Lines cut to this length fit the width, so only the height is left to test.
        const int perLine = (boxWidth + scale) / (Canvas::kAdvance * scale);
        if (perLine < 1) continue;
        Label label{scale, wrap(text, static_cast<size_t>(perLine))};
        if (label.height() <= boxHeight) return label;
    }
    // Reached when no scale fits. Both limits are held at 1 or more: wrap needs a positive length,
    // and the label keeps at least its first line even in a box too small for it. The overhang is
    // left to the clipping in Canvas::fill.
    const int perLine = std::max(1, (boxWidth + 1) / Canvas::kAdvance);
    Label label{1, wrap(text, static_cast<size_t>(perLine))};
    const auto fitting = static_cast<size_t>(std::max(1, (boxHeight + 2) / Canvas::kLineHeight));
    if (label.lines.size() > fitting) label.lines.resize(fitting);
    return label;
}

// The name on a single line at the largest scale, up to maxScale, that fits the width.
std::optional<Label> oneLine(std::string_view text, int boxWidth, int maxScale) {
    for (int scale = maxScale; scale >= 1; --scale) {
        // Height is not tested here; drawPicture asks for this on pictures at least 240 pixels
        // high. When even scale 1 is too wide the result is empty and the caller falls back to
        // fitLabel.
        Label label{scale, {std::string(text)}};
        if (label.width() <= boxWidth) return label;
    }
    return std::nullopt;
}

void drawLabel(Canvas& canvas, const Label& label, int left, int top, bool centred, int boxWidth,
               Rgba ink) {
    int y = top;
    for (const auto& line : label.lines) {
        int x = left;
        if (centred) {
            // Lines are centred one by one from their own length; label.width() is that of the
            // longest line and would leave the shorter ones off centre. boxWidth is unused when
            // centred is false, so those callers pass 0.
            const int lineWidth =
                static_cast<int>(line.size()) * Canvas::kAdvance * label.scale - label.scale;
            x += (boxWidth - lineWidth) / 2;
        }
        canvas.text(line, x, y, label.scale, ink);
        y += Canvas::kLineHeight * label.scale;
    }
}

constexpr int kBorder = 2;
constexpr int kFrameRing = 6;
constexpr int kTinySide = 20;  // no name on smaller pictures

// Depends on nothing but the entry, and takes the colours from the name alone. A picture keeps its
// colours when its size or style changes or when other manifest lines are added.
Canvas drawPicture(const Entry& entry) {
    Canvas canvas(entry.width, entry.height);
    const Rgba fill = fillColour(nameHash(entry.name));
    const Rgba edge = darker(fill);
    const Rgba ink = inkFor(fill);
    const int w = entry.width, h = entry.height;
    const bool tiny = std::min(w, h) < kTinySide;

    if (entry.style == PictureStyle::Frame) {
        // See-through overlay: a thick ring, and the name on a tab at the bottom left.
        canvas.border(kFrameRing, fill);
        // Has to follow the ring: it repaints the outer 2 of its 6 pixels in the darker colour. In
        // the opposite order the ring would hide the edge.
        canvas.border(kBorder, edge);
        if (tiny) return canvas;
        const int pad = 3;
        const int inner = kFrameRing + pad;
        // The box is narrow in height, a third of the picture and at most 40 pixels, so the tab
        // leaves the middle open. For a 200 by 100 picture it is 182 by 33, at scale 1 because the
        // shorter side is below 200.
        const Label label =
            fitLabel(entry.name, w - 2 * inner, std::min(h / 3, 40), std::min(w, h) >= 200 ? 2 : 1);
        const int tabRight = kFrameRing + label.width() + 2 * pad;
        // Measured up from the inside of the ring, with the label height and padding above and
        // below. The tab touches the ring at the left and the bottom and has the same colour, so
        // the two join without a seam.
        const int tabTop = h - kFrameRing - label.height() - 2 * pad;
        canvas.fill(kFrameRing, tabTop, tabRight, h - kFrameRing, fill);
        drawLabel(canvas, label, kFrameRing + pad, tabTop + pad, false, 0, ink);
        return canvas;
    }

    canvas.fill(0, 0, w, h, fill);
    // Painted after the fill, which covers the whole canvas and would wipe out an earlier edge.
    canvas.border(kBorder, edge);
    if (tiny || entry.style == PictureStyle::Plain) return canvas;
    if (w >= 320 && h >= 240) {
        // Backgrounds and panels carry their name along the top-left edge, where the pictures
        // laid over them rarely reach: on one line where it fits, else wrapped in a corner.
        const int margin = kBorder + 6;
        // Scale 3 is tried first from a width of 1000, otherwise 2. The argument of value_or is
        // worked out even when the single line fits; that costs a little time but changes nothing,
        // as fitLabel has no side effects.
        const Label label = oneLine(entry.name, w - 2 * margin, w >= 1000 ? 3 : 2)
                                .value_or(fitLabel(entry.name, w / 2 - margin, h / 4, 3));
        drawLabel(canvas, label, margin, margin, false, 0, ink);
    } else {
        const int margin = kBorder + 3;
        const int boxWidth = w - 2 * margin, boxHeight = h - 2 * margin;
        const Label label = fitLabel(entry.name, boxWidth, boxHeight, 3);
        // fitLabel can return a label higher than the box, since it keeps at least one line. The
        // max then starts it at the margin instead of above it.
        const int top = margin + std::max(0, (boxHeight - label.height()) / 2);
        drawLabel(canvas, label, margin, top, true, boxWidth, ink);
    }
    return canvas;
}

// Reports failure through the result and problem, and closes the file and frees the libpng
// structures on every path once the file is open. A failed write can leave a partial file behind.
bool writePng(const Canvas& canvas, const fs::path& path, std::string& problem) {
    FILE* file = std::fopen(path.string().c_str(), "wb");
    if (file == nullptr) {
        problem = "cannot create the file";
        return false;
    }
    // Without error handlers of our own, libpng prints its message to stderr and jumps to the
    // setjmp point below. Either create call can return null, which the condition below turns into
    // a failed write.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // Set after setjmp and read after a possible jump back. A plain local changed in between would
    // have an indeterminate value then; volatile keeps it reliable.
    volatile bool written = false;
    // libpng reports errors by a long jump back here; nothing between has a destructor.
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
                     static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Flat colours compress well unfiltered, and skipping the filter search is what keeps
        // the whole pack fast to build.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < canvas.height(); ++y)
            png_write_row(png, canvas.row(y));
        png_write_end(png, nullptr);
        written = true;
    }
    // Runs after success, after a jump and after a failed create call; libpng accepts null
    // pointers here.
    png_destroy_write_struct(&png, &info);
    // fclose flushes the last buffered bytes, so a full disk may show up here for the first time.
    // Its result counts as much as written does.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        problem = "cannot write the PNG file";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Sounds

constexpr int kSampleRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

// Hands out pitches a semitone apart from A3 up, so that every sound of the pack has its own
// (up to 36 of them; after that pitches repeat).
class PitchPicker {
public:
    double pick(uint32_t hash) {
        // The hash picks a starting step and the loop moves on to the next free one, wrapping from
        // 35 to 0. Results depend on the order of calls: a new sound high up in the manifest can
        // shift the pitches of later ones. With all 36 steps used, the loop goes once round and
        // ends where it began.
        int step = static_cast<int>(hash % kSteps);
        for (int tries = 0; tries < kSteps && used_.count(step) > 0; ++tries) {
            step = (step + 1) % kSteps;
        }
        used_.insert(step);
        // Twelve steps double the frequency: step 0 is 220 Hz, step 12 is 440 Hz and step 35 about
        // 1661 Hz.
        return 220.0 * std::pow(2.0, step / 12.0);
    }

private:
    static constexpr int kSteps = 36;
    std::set<int> used_;
};

int16_t sample(double unit) {
    // Scaling by 32767 keeps both signs symmetrical, so -1 gives -32767. The clamp keeps an
    // overshoot from wrapping to the opposite sign, which would be heard as a loud click.
    return static_cast<int16_t>(std::lround(std::clamp(unit, -1.0, 1.0) * 32767.0));
}

std::vector<int16_t> tone(double frequency, double seconds) {
    const auto count = static_cast<size_t>(std::lround(seconds * kSampleRate));
    // Lengths in samples, about 176 and exactly 882. The shortest sound generate asks for, 0.18 s,
    // has 3969 samples, so both fades fit with full volume between them.
    const double fadeIn = 0.008 * kSampleRate, fadeOut = 0.04 * kSampleRate;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double left = static_cast<double>(count - 1 - i);
        // The smallest of the three wins: the rise, full volume or the fall. The factor is 0 at
        // the first and the last sample, so the sound starts and stops without a jump.
        const double envelope = std::min({1.0, static_cast<double>(i) / fadeIn, left / fadeOut});
        const double wave =
            std::sin(kTau * frequency * t) + 0.25 * std::sin(kTau * 2 * frequency * t);
        // The two sines can add up to at most 1.25; dividing by that holds the peak to 0.45 of
        // full scale.
        samples[i] = sample(0.45 * envelope * wave / 1.25);
    }
    return samples;
}

// Eight half-second notes of a pentatonic tune on the given key; silent at both ends, so it
// loops without a click.
std::vector<int16_t> tune(double key, uint32_t hash) {
    constexpr std::array<int, 6> kPentatonic = {0, 2, 4, 7, 9, 12};
    constexpr int kNotes = 8;
    constexpr double kNoteSeconds = 0.5;
    // 11025 samples a note, 88200 for the eight, which makes 4 seconds.
    const auto perNote = static_cast<size_t>(kNoteSeconds * kSampleRate);
    std::vector<int16_t> samples(perNote * kNotes);
    for (int n = 0; n < kNotes; ++n) {
        // Each note reads the hash from three bits further up, the last after a shift of 21.
        // Neighbouring notes share bits, as the remainder uses all that is left after the shift. A
        // degree of 12 is the key an octave higher.
        const int degree = kPentatonic[(hash >> (3 * n)) % kPentatonic.size()];
        const double frequency = key * std::pow(2.0, degree / 12.0);
        // The bass lies an octave below the key for four notes and a fifth above that for the
        // other four.
        const double bass = key / 2 * (n < kNotes / 2 ? 1.0 : 1.5);
        for (size_t i = 0; i < perNote; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double attack = std::min(1.0, t / 0.01);
            const double release =
                std::min(1.0, static_cast<double>(perNote - 1 - i) / (0.03 * kSampleRate));
            // Attack and release bring every note to zero at both ends, so neither the joins
            // between notes nor the loop point click. In between the note decays towards 0.35 and
            // has reached about 0.5 when it ends at half a second.
            const double envelope = attack * release * (0.35 + 0.65 * std::exp(-3.0 * t));
            const double wave =
                0.6 * std::sin(kTau * frequency * t) + 0.25 * std::sin(kTau * bass * t);
            samples[static_cast<size_t>(n) * perNote + i] = sample(0.5 * envelope * wave);
        }
    }
    return samples;
}

// Writes the low byte first whatever the byte order of the machine, as WAV requires. 22050 in four
// bytes becomes 0x22 0x56 0x00 0x00.
void putLe(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> wavBytes(const std::vector<int16_t>& samples) {
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> bytes;
    bytes.reserve(44 + dataSize);
    auto tag = [&](std::string_view four) {
        for (const char ch : four)
            bytes.push_back(static_cast<uint8_t>(ch));
    };
    tag("RIFF");
    // The RIFF size leaves out its own eight bytes of tag and length, hence 36 and not 44. For
    // 3969 samples the data takes 7938 bytes, this field holds 7974 and the file has 7982 bytes.
    putLe(bytes, 36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(bytes, 16, 4);               // format chunk size
    putLe(bytes, 1, 2);                // PCM
    putLe(bytes, 1, 2);                // mono
    putLe(bytes, kSampleRate, 4);      // frames per second
    putLe(bytes, kSampleRate * 2, 4);  // bytes per second
    putLe(bytes, 2, 2);                // bytes per frame
    putLe(bytes, 16, 2);               // bits per sample
    tag("data");
    putLe(bytes, dataSize, 4);
    for (const int16_t s : samples)
        putLe(bytes, static_cast<uint16_t>(s), 2);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Particle files

std::string xmlEscaped(std::string_view text) {
    // Works in one pass over the input, so the ampersand that starts an inserted entity is not
    // escaped again. File names may hold an ampersand or an apostrophe, as checkName allows both.
    std::string out;
    for (const char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += ch;
        }
    }
    return out;
}

std::string number(double value) {
    std::array<char, 32> buffer{};
    // to_chars ignores the locale, so the decimal point stays a point, and it writes the shortest
    // text that reads back as the same value. Large round numbers come out with an exponent,
    // 1000000 as 1e+06. Up to 10000, the limit of maxParticles, whole numbers keep plain digits; a
    // higher limit would put 1e+05 into an integer element.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::string plistText(const Entry& entry) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Follows the order of the table, not that of the manifest line, so reordering settings there
    // leaves the file unchanged.
    for (size_t k = 0; k < kParticleKeys.size(); ++k) {
        const auto& key = kParticleKeys[k];
        const char* type = key.integer ? "integer" : "real";
        out += "\t<key>" + std::string(key.name) + "</key>\n\t<" + type + ">" +
               number(entry.particleValues[k]) + "</" + type + ">\n";
    }
    out += "\t<key>textureFileName</key>\n\t<string>" + xmlEscaped(entry.texture) +
           "</string>\n</dict>\n</plist>\n";
    return out;
}

// ---------------------------------------------------------------------------------------------
// Commands

template <typename Bytes>
bool writeFile(const fs::path& path, const Bytes& bytes, std::string& problem) {
    // The stream keeps its failed state, so the one test after close covers opening, writing and
    // the final flush. Testing before close would miss errors in data still buffered.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        problem = "cannot write the file";
        return false;
    }
    return true;
}

int generate(const std::vector<Entry>& entries, const fs::path& outDir,
             const std::optional<fs::path>& font) {
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "casebook-assetgen: cannot create " << outDir.string() << ": " << ec.message()
                  << '\n';
        return 1;
    }
    // Shared by sounds and music over the whole run, which is what keeps their pitches apart.
    // Entries are handled in manifest order, so the same manifest gives the same pitches.
    PitchPicker pitches;
    int failures = 0;
    for (const Entry& entry : entries) {
        const fs::path path = outDir / entry.name;
        std::string problem;
        bool written = false;
        switch (entry.kind) {
            case Kind::Picture:
                written = writePng(drawPicture(entry), path, problem);
                break;
            case Kind::Sound: {
                const uint32_t hash = nameHash(entry.name);
                // One of five lengths: 0.18, 0.23, 0.28, 0.33 or 0.38 seconds.
                const double seconds = 0.18 + 0.05 * static_cast<double>((hash >> 8) % 5u);
                written = writeFile(path, wavBytes(tone(pitches.pick(hash), seconds)), problem);
                break;
            }
            case Kind::Music: {
                const uint32_t hash = nameHash(entry.name);
                // The tune's key is its own pitch folded down into the lowest octave.
                double key = pitches.pick(hash);
                // Leaves a key from 220 up to just below 440 Hz: a pick of 880 is halved twice to
                // 220. Tunes picked a whole octave apart therefore share a key, though their notes
                // still follow their own hashes.
                while (key >= 440.0)
                    key /= 2;
                written = writeFile(path, wavBytes(tune(key, hash)), problem);
                break;
            }
            case Kind::Particles:
                written = writeFile(path, plistText(entry), problem);
                break;
            case Kind::Font:
                // A missing --font is noticed here, not while reading the arguments, so a manifest
                // without font lines needs no such option. The other files are still written, but
                // the run ends with status 1.
                if (!font) {
                    problem = "a font line needs --font FILE.ttf";
                } else {
                    fs::copy_file(*font, path, fs::copy_options::overwrite_existing, ec);
                    written = !ec;
                    if (ec) problem = "cannot copy " + font->string() + ": " + ec.message();
                }
                break;
        }
        // A failure does not end the loop, so one run reports every file it could not write. Files
        // already written stay in place.
        if (!written) {
            std::cerr << "casebook-assetgen: line " << entry.line << ": \"" << entry.name
                      << "\": " << problem << '\n';
            ++failures;
        }
    }
    if (failures > 0) return 1;
    std::cout << "casebook-assetgen: wrote " << entries.size() << " files to " << outDir.string()
              << '\n';
    return 0;
}

std::vector<uint8_t> readPrefix(const fs::path& path, size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    // Cut to what was really read, so a short file gives fewer bytes and one that cannot be opened
    // gives none. startsWith then answers false instead of comparing padding.
    bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

bool startsWith(const std::vector<uint8_t>& bytes, size_t offset, std::string_view magic) {
    // The size test must come first, since std::equal reads as many bytes as magic has and does
    // not know where the vector ends.
    return bytes.size() >= offset + magic.size() &&
           std::equal(magic.begin(), magic.end(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    // Bytes are widened to uint32_t before the shift; as int, a top byte of 0x80 or more would be
    // shifted into the sign bit. The bytes 0, 0, 1, 64 give 320.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | uint32_t{bytes[at + 3]};
}

// The problem with one file of a pack, or nothing when it is what the manifest says.
std::optional<std::string> checkFile(const Entry& entry, const fs::path& path) {
    std::error_code ec;
    // With the error code overload, a path that cannot be examined gives false instead of
    // throwing, and is reported as missing like a folder of that name.
    if (!fs::is_regular_file(path, ec)) return "missing: " + entry.name;
    switch (entry.kind) {
        case Kind::Picture: {
            // Twenty-four bytes reach just far enough: 8 of signature, 4 of chunk length, 4 of
            // chunk type, then width and height. Pixels are not compared, so a finished picture of
            // the right size passes in place of a generated one.
            const auto header = readPrefix(path, 24);
            if (!startsWith(header, 0, "\x89PNG\r\n\x1a\n") || !startsWith(header, 12, "IHDR")) {
                return "not a PNG picture: " + entry.name;
            }
            const uint32_t width = bigEndian32(header, 16), height = bigEndian32(header, 20);
            if (width != static_cast<uint32_t>(entry.width) ||
                height != static_cast<uint32_t>(entry.height)) {
                return "wrong size: " + entry.name + " is " + std::to_string(width) + "x" +
                       std::to_string(height) + ", the manifest says " +
                       std::to_string(entry.width) + "x" + std::to_string(entry.height);
            }
            return std::nullopt;
        }
        case Kind::Sound:
        case Kind::Music: {
            const auto header = readPrefix(path, 12);
            if (!startsWith(header, 0, "RIFF") || !startsWith(header, 8, "WAVE")) {
                return "not a RIFF/WAVE sound: " + entry.name;
            }
            return std::nullopt;
        }
        case Kind::Particles: {
            std::ifstream in(path);
            const std::string text((std::istreambuf_iterator<char>(in)), {});
            // Looks for the two opening tags and does not parse the file, so changed particle
            // values or another texture pass.
            if (text.find("<plist") == std::string::npos ||
                text.find("<dict>") == std::string::npos) {
                return "not a property list: " + entry.name;
            }
            return std::nullopt;
        }
        case Kind::Font: {
            const auto header = readPrefix(path, 4);
            // The length is given because a string_view made from the literal alone would stop at
            // its leading zero byte and be empty, and startsWith accepts an empty magic for any
            // file.
            const bool font = startsWith(header, 0, std::string_view("\0\1\0\0", 4)) ||
                              startsWith(header, 0, "true") || startsWith(header, 0, "OTTO") ||
                              startsWith(header, 0, "ttcf");
            if (!font) return "not a TrueType font: " + entry.name;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Goes through all entries before it answers, so one run lists every mismatch. It looks up the
// names of the manifest and nothing else; further files in the folder are not mentioned.
int check(const std::vector<Entry>& entries, const fs::path& dir) {
    int problems = 0;
    for (const Entry& entry : entries) {
        if (const auto problem = checkFile(entry, dir / entry.name)) {
            std::cerr << *problem << '\n';
            ++problems;
        }
    }
    if (problems > 0) {
        std::cerr << "casebook-assetgen: " << problems << " of " << entries.size() << " files in "
                  << dir.string() << " do not match the manifest\n";
        return 1;
    }
    std::cout << "casebook-assetgen: all " << entries.size() << " files in " << dir.string()
              << " match the manifest\n";
    return 0;
}

// Returns the status so that run can report a bad argument and leave in one statement.
int usage(const std::string& problem) {
    std::cerr << "casebook-assetgen: " << problem << "\n"
              << "usage: casebook-assetgen MANIFEST --out DIR [--font FILE.ttf]\n"
              << "       casebook-assetgen MANIFEST --check DIR\n"
              << "       casebook-assetgen MANIFEST --list\n";
    return 2;
}

int run(const std::vector<std::string>& args) {
    std::optional<fs::path> manifest, outDir, checkDir, font;
    bool list = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<fs::path> {
            // Moves the loop's own index, so the path is consumed together with its option and is
            // not taken for the manifest on the next pass.
            if (i + 1 >= args.size()) return std::nullopt;
            return fs::path(args[++i]);
        };
        if (arg == "--out" || arg == "--check" || arg == "--font") {
            const auto path = value();
            if (!path) return usage(arg + " needs a path");
            (arg == "--out" ? outDir : arg == "--check" ? checkDir : font) = path;
        } else if (arg == "--list") {
            list = true;
        } else if (arg.starts_with("--")) {
            return usage("unknown option " + arg);
        } else if (manifest) {
            return usage("more than one manifest given");
        } else {
            manifest = fs::path(arg);
        }
    }
    if (!manifest) return usage("no manifest given");
    // Counts the commands given: none is as wrong as two. This is also what lets the end of run
    // dereference outDir without a test, because by then the other two are ruled out.
    if (int(outDir.has_value()) + int(checkDir.has_value()) + int(list) != 1) {
        return usage("give exactly one of --out, --check and --list");
    }
    // All three commands pass through here, so even --list prints nothing but errors for a faulty
    // manifest and returns 1.
    const auto entries = readManifest(*manifest);
    if (!entries) return 1;
    if (list) {
        for (const Entry& entry : *entries)
            std::cout << entry.name << '\n';
        return 0;
    }
    if (checkDir) return check(*entries, *checkDir);
    return generate(*entries, *outDir, font);
}

}  // namespace
}  // namespace assetgen

// Leaves out argv[0], so run sees the arguments alone; what it returns becomes the exit status.
int main(int argc, char** argv) {
    return assetgen::run(std::vector<std::string>(argv + 1, argv + argc));
}
