#pragma once

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/clock.hpp"
#include "engine/node.hpp"

namespace eng {

// The emitter settings read from a property-list file (the subset of keys the pack uses).
struct EmitterConfig {
    int maxParticles = 0;
    float duration = -1.0f;  // seconds; negative runs forever
    float lifespan = 1.0f, lifespanVariance = 0.0f;
    float angle = 90.0f, angleVariance = 0.0f;  // degrees, counter-clockwise from +x
    float speed = 0.0f, speedVariance = 0.0f;
    Vec2 gravity;
    Vec2 positionVariance;
    float startSize = 8.0f, startSizeVariance = 0.0f, finishSize = 8.0f;
    float startColor[4] = {1, 1, 1, 1};
    float finishColor[4] = {1, 1, 1, 0};
    std::string texture;
};

// Parses an emitter property list; false when the text is not one.
bool parseEmitterConfig(const std::string& text, EmitterConfig& config);

class Assets;
// Reads and parses an emitter file of the pack; nothing (logged once) when it is missing or not
// an emitter property list.
std::shared_ptr<const EmitterConfig> loadEmitterConfig(Assets& assets, std::string_view file);

// A particle effect. A missing or unreadable file gives an effect that emits nothing.
class ParticleSystem : public Node {
public:
    struct Particle {
        Vec2 position;  // relative to the emitter
        Vec2 velocity;
        float age = 0, life = 1;
        float startSize = 0, finishSize = 0;
    };

    static std::unique_ptr<ParticleSystem> create(std::string file);
    explicit ParticleSystem(std::string file);
    ~ParticleSystem() override;
    NodeKind kind() const override { return NodeKind::Particles; }
    std::string_view pictureName() const override { return file_; }

    const EmitterConfig& config() const;
    const std::vector<Particle>& particles() const { return particles_; }
    // Still emitting, or particles still alive.
    bool isActive() const;
    void advanceTo(Micros now);

protected:
    void onEnter() override;

private:
    void step(float dt);

    std::string file_;
    // Shared by every effect of the file; null when it could not be used.
    std::shared_ptr<const EmitterConfig> config_;
    std::vector<Particle> particles_;
    std::minstd_rand random_;
    Micros simulated_ = 0;
    Micros lastNow_ = -1;
    float elapsed_ = 0;
    float emitCarry_ = 0;
};

}  // namespace eng
