#pragma once

#include "Canvas.h"

#include <QString>
#include <functional>

namespace assetgen {

enum class Hair { None, Short, Long, Spiky, Bun, Ponytail };
enum class Headgear { None, Helmet, HornedHelmet, Hood, WizardHat, Cap, Bandana, Crown };
enum class Weapon { None, Sword, Staff, Dagger, Spear, Axe, Club, Bow };

// Everything that tells one person from another at 32 x 32 pixels.
struct Look {
    Ramp skin;
    Ramp hair;
    Hair hairStyle = Hair::Short;
    Ramp tunic;
    Ramp pants;
    Ramp boots;
    Headgear headgear = Headgear::None;
    Ramp hat;
    Weapon weapon = Weapon::None;
    bool dress = false;
    bool robe = false; // a long robe down to the feet
    bool cape = false;
    Ramp capeRamp;
    bool beard = false;
    bool apron = false;
    bool shield = false;
    Ramp shieldRamp;
    bool belt = true;
    bool skull = false; // a skeleton's face
    bool pointedEars = false;
    bool glowingEyes = false;
    int shorter = 0; // pixels shorter than a grown human
};

// Directions as the client numbers them; frames are direction * 3 + step.
enum Dir { DirUp = 0, DirDown = 1, DirLeft = 2, DirRight = 3 };

// One 32 x 32 frame. `stride` is the mid-step pose, `attack` the strike.
Canvas paintHumanoidFrame(const Look& look, int dir, bool stride, bool attack);

// The whole 384 x 32 sheet. Standing still shows step 1 when facing up or
// left and step 0 when facing down or right, so those are the rest poses.
QImage paintSpriteSheet(const std::function<Canvas(int dir, bool stride, bool attack)>& frame);

} // namespace assetgen
