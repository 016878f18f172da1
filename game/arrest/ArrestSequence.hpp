#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/menu.hpp"
#include "engine/node.hpp"
#include "engine/sprite.hpp"
#include "game/common/case_layout.hpp"
#include "game/common/progress.hpp"
#include "game/common/screen.hpp"

// A screen that closes its case with the arrest screen, which is built on it; its own touch
// listener stays on under the arrest screen.
class ArrestHost : public casebook::Screen {
public:
    // The nodes of the step before the arrest screen, shrunk when it opens, in order.
    virtual std::vector<eng::Node*> nodesHiddenByArrest() = 0;
    // The wrong suspect's button: the case again from zero.
    virtual void restartCase() = 0;
};

// The arrest screen, the guilty stamp and the timed jail sequence that stores the next case's
// key and returns to the level select. Its timers run on the host's layer.
class ArrestSequence {
public:
    // `row` must outlive the sequence.
    ArrestSequence(ArrestHost& host, const casebook::CaseLayout& row);

    // The continue button of the step before: resumes what that step paused, hides it and
    // opens the screen.
    void SuspectArrest(eng::Node* sender);
    void ShowGuilty(eng::Node* sender);
    void JailSuspect(float);
    void SuspectCame(float);
    void SuspectJail(float);
    void ArrestSound(float);
    void StempSound(float);
    void SuspectArrest2(float);
    void goNext(float);

    eng::Sprite* arrestBg = nullptr;
    eng::Sprite* arrestFrame = nullptr;
    eng::Sprite* arrestTagB = nullptr;
    eng::Sprite* arrestTagA = nullptr;
    eng::Sprite* suspectA = nullptr;
    eng::Sprite* suspectB = nullptr;
    std::array<eng::Sprite*, 6> arrestClues{};
    eng::Sprite* guiltyStamp = nullptr;
    eng::MenuItemImage* arrestButtonA = nullptr;
    eng::MenuItemImage* arrestButtonB = nullptr;
    eng::Menu* arrestMenu = nullptr;
    eng::Sprite* jailBg = nullptr;
    eng::Sprite* criminal = nullptr;
    eng::Sprite* lockup = nullptr;
    eng::Sprite* arrestedStamp = nullptr;

private:
    using Step = void (ArrestSequence::*)(float);
    void every(Step step, const char* name, float seconds);
    void once(Step step, const char* name, float seconds);
    void stop(const char* name);
    eng::Sprite* place(std::string picture, eng::Vec2 designAt);

    ArrestHost& host_;
    const casebook::ArrestLayout& row_;
    casebook::CasePictures pictures_;
    std::optional<casebook::UnlockWrite> unlock_;
};
