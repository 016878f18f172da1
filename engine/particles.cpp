/*
 * Reads particle effects from XML property lists and simulates them. A system gets its config by
 * file name, through the director when there is one, and registers itself there until it is
 * destroyed. advanceTo() turns game time into fixed steps; each step() ages and moves the live
 * particles, drops the expired ones and then emits new ones. The config is read-only once loaded,
 * while the particles and time counters belong to each system.
 */
#include "engine/particles.hpp"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/director.hpp"
#include "engine/log.hpp"
#include "engine/platform.hpp"

namespace eng {
namespace {

// Fixed simulation step, so an effect looks the same whatever the frame rate.
constexpr Micros kStep = 10'000;
// Far beyond any real property list; a larger file is refused like a corrupt one.
constexpr size_t kLargestFile = size_t{1} << 20;

// Hashes the file name, then mixes in a running count, so two systems made from the same file
// scatter differently. Creating the same files in the same order from program start gives the same
// seeds again.
uint32_t seedFor(const std::string& file) {
    static uint32_t created = 0;
    uint32_t hash = 2166136261u;
    for (const char c : file)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash ^ (++created * 2654435761u);
}

}  // namespace

// Fills config while reading, so after a false return it may be half written and should be thrown
// away, as loadEmitterConfig() does. Settings absent from the file keep the values they had, and
// unknown names are ignored.
bool parseEmitterConfig(const std::string& text, EmitterConfig& config) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) return false;
    const auto* plist = doc.FirstChildElement("plist");
    const auto* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    if (!dict) return false;
    for (const auto* key = dict->FirstChildElement("key"); key;
         key = key->NextSiblingElement("key")) {
        // The value is the element right after its key. A key without text or without a following
        // element fails the whole file.
        const auto* value = key->NextSiblingElement();
        if (!value || !key->GetText()) return false;
        const std::string name = key->GetText();
        const std::string type = value->Name();
        if (type == "string") {
            if (name == "textureFileName")
                config.texture = value->GetText() ? value->GetText() : "";
            continue;
        }
        if (type != "real" && type != "integer") continue;
        const float number = value->FloatText(0.0f);
        // A single infinity or NaN would spread into the particles' motion, so it fails the file;
        // text that is not a number reads as 0.
        if (!std::isfinite(number)) return false;
        struct Field {
            const char* key;
            float* target;
        };
        // A new float setting needs only a row here. When a key is repeated, the last value wins.
        const Field fields[] = {
            {"duration", &config.duration},
            {"particleLifespan", &config.lifespan},
            {"particleLifespanVariance", &config.lifespanVariance},
            {"angle", &config.angle},
            {"angleVariance", &config.angleVariance},
            {"speed", &config.speed},
            {"speedVariance", &config.speedVariance},
            {"gravityx", &config.gravity.x},
            {"gravityy", &config.gravity.y},
            {"sourcePositionVariancex", &config.positionVariance.x},
            {"sourcePositionVariancey", &config.positionVariance.y},
            {"startParticleSize", &config.startSize},
            {"startParticleSizeVariance", &config.startSizeVariance},
            {"finishParticleSize", &config.finishSize},
            {"startColorRed", &config.startColor[0]},
            {"startColorGreen", &config.startColor[1]},
            {"startColorBlue", &config.startColor[2]},
            {"startColorAlpha", &config.startColor[3]},
            {"finishColorRed", &config.finishColor[0]},
            {"finishColorGreen", &config.finishColor[1]},
            {"finishColorBlue", &config.finishColor[2]},
            {"finishColorAlpha", &config.finishColor[3]},
        };
        // Handled apart because the target is an int, not a float: 5000 becomes 2000, and -3
        // becomes 0, which step() takes as no emission.
        if (name == "maxParticles") {
            // Clamped before the cast: a float beyond int's range does not convert.
            config.maxParticles = static_cast<int>(std::clamp(number, 0.0f, 2000.0f));
            continue;
        }
        for (const Field& field : fields) {
            if (name == field.key) *field.target = number;
        }
    }
    // step() divides by the lifespan to get its emission rate, so zero or less must not get
    // through.
    config.lifespan = std::max(config.lifespan, 0.01f);
    return true;
}

std::shared_ptr<const EmitterConfig> loadEmitterConfig(Assets& assets, std::string_view file) {
    const auto bytes = assets.read(file, kLargestFile);
    if (!bytes) return nullptr;
    auto config = std::make_shared<EmitterConfig>();
    if (!parseEmitterConfig(std::string(bytes->begin(), bytes->end()), *config)) {
        reportMissingAsset(file, "not a readable particle property list");
        return nullptr;
    }
    return config;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string file) {
    return std::make_unique<ParticleSystem>(std::move(file));
}

ParticleSystem::ParticleSystem(std::string file) : file_(std::move(file)), random_(seedFor(file_)) {
    setAnchorPoint({0.5f, 0.5f});
    auto* director = Director::getInstance();
    // A null config is allowed: the system then never becomes active and advanceTo() does nothing.
    config_ =
        director ? director->emitterConfig(file_) : loadEmitterConfig(platform().assets(), file_);
    if (director) director->addParticleSystem(this);
}

const EmitterConfig& ParticleSystem::config() const {
    // Stands in when no config was loaded, and is static because the caller gets a reference.
    static const EmitterConfig none;
    return config_ ? *config_ : none;
}

ParticleSystem::~ParticleSystem() {
    if (auto* director = Director::getInstance()) director->removeParticleSystem(this);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    // Restarts the clock, so time that passed before the node entered is not simulated in one
    // burst.
    if (auto* director = Director::getInstance()) lastNow_ = director->gameTime();
}

// A negative duration emits without end. A finite effect stays active after emission stops until
// its last particle has died.
bool ParticleSystem::isActive() const {
    return config_ &&
           (config_->duration < 0 || elapsed_ < config_->duration || !particles_.empty());
}

void ParticleSystem::advanceTo(Micros now) {
    if (!config_) return;
    if (lastNow_ < 0) lastNow_ = now;
    // Time short of a whole step is kept for the next call: two calls 16 ms apart run one step
    // with 6 ms left, then two steps with 2 ms left. A clock that goes backwards adds nothing.
    simulated_ += std::max<Micros>(now - lastNow_, 0);
    lastNow_ = now;
    while (simulated_ >= kStep) {
        simulated_ -= kStep;
        step(toSeconds(kStep));
    }
}

void ParticleSystem::step(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so each move already includes this step's gravity.
        p.velocity = p.velocity + config_->gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    // Tested before elapsed_ grows, so any duration above zero emits on its first step and a
    // duration of 0 never does.
    const bool emitting = config_->duration < 0 || elapsed_ < config_->duration;
    elapsed_ += dt;
    if (!emitting || config_->maxParticles == 0) return;
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    // Spreads maxParticles over one lifespan: 100 particles living 2 s make 50 a second, or 0.5
    // per 10 ms step, so one is born every second step. The fraction waits in emitCarry_.
    emitCarry_ += static_cast<float>(config_->maxParticles) / config_->lifespan * dt;
    while (emitCarry_ >= 1.0f && particles_.size() < static_cast<size_t>(config_->maxParticles)) {
        emitCarry_ -= 1.0f;
        Particle p;
        p.position = {config_->positionVariance.x * spread(random_),
                      config_->positionVariance.y * spread(random_)};
        // spread() ranges from -1 to 1, so an angle of 90 with a variance of 10 gives 80 to 100
        // degrees.
        const float angle = (config_->angle + config_->angleVariance * spread(random_)) *
                            std::numbers::pi_v<float> / 180.0f;
        const float speed = config_->speed + config_->speedVariance * spread(random_);
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // A variance larger than its base could go below zero, hence the floors on life and size.
        p.life = std::max(config_->lifespan + config_->lifespanVariance * spread(random_), 0.01f);
        p.startSize =
            std::max(config_->startSize + config_->startSizeVariance * spread(random_), 0.0f);
        p.finishSize = std::max(config_->finishSize, 0.0f);
        particles_.push_back(p);
    }
    // While the system is full the carry would keep growing, then burst out as particles die; the
    // cap leaves at most one waiting.
    emitCarry_ = std::min(emitCarry_, 1.0f);
}

}  // namespace eng
