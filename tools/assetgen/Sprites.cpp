/*
 * Builds the numbered list of sprite sheets from two kinds of painter. Figures with a human build
 * are described by a Look: person() fills in the colour ramps, paintSprites() adjusts weapon,
 * clothes and hair, and a small wrapper turns the finished Look into a frame function. The other
 * creatures and the signpost already have functions of that same shape, so both kinds share one
 * table. A loop at the end hands each function to paintSpriteSheet and stores the result with its
 * number and name. The numbers come from table order alone.
 */
#include "Assets.h"
#include "SpriteHumanoid.h"
#include "SpriteMonsters.h"

namespace assetgen {

namespace {

// Sets only the colour ramps; fields such as weapon, headgear and belt keep the defaults of Look.
// Hat, cape and shield get stock colours even for figures that show none, so turning on a cape
// without setting capeRamp gives the red one.
Look person(int skinTone, QRgb hair, QRgb tunic, QRgb pants) {
    Look l;
    l.skin = pal::skin(skinTone);
    l.hair = makeRamp(hair);
    l.tunic = pal::cloth(tunic);
    l.pants = pal::cloth(pants);
    l.boots = pal::leather();
    l.hat = pal::iron();
    l.capeRamp = pal::cloth(rgb(150, 30, 40));
    l.shieldRamp = pal::wood();
    return l;
}

// A wooden signpost. Seen from the front its board carries writing, from
// the back it is plain, from the sides it is a narrow edge; a step sways the
// board in the wind and the attack pose (when it is bumped) tips it.
Canvas paintSignpost(int dir, bool stride, bool attack) {
    Canvas c(32, 32);
    const Ramp w = pal::wood();
    const Ramp d = pal::woodDark();
    // The post goes down first so that the board, painted later, covers its top rows.
    c.fillRect(14, 14, 4, 16, d.mid);
    c.vline(14, 14, 29, d.light);
    c.fillRect(12, 29, 8, 2, d.dark);
    // Both offsets can apply at once: the front board normally covers columns 5 to 26 and rows 6
    // to 16, and a step together with a bump moves it to 6 to 27 and 8 to 18. The post takes
    // neither offset.
    const int sway = stride ? 1 : 0;
    const int tip = attack ? 2 : 0;
    const bool side = dir == DirLeft || dir == DirRight;
    const int left = side ? 12 : 5;
    const int width = side ? 8 : 22;
    c.fillRect(left + sway, 6 + tip, width, 11, w.mid);
    c.hline(left + sway, left + sway + width - 1, 6 + tip, w.highlight);
    c.hline(left + sway, left + sway + width - 1, 16 + tip, w.dark);
    // The upper line of writing runs from column 8 to 23 and the lower one stops at 19; both add
    // sway and tip so that they stay on the moving board.
    if (dir == DirDown)
        for (int row : {9, 12})
            c.hline(8 + sway, (row == 9 ? 23 : 19) + sway, row + tip, d.dark);
    if (dir == DirUp)
        c.vline(16 + sway, 7 + tip, 15 + tip, w.dark); // the board's two planks
    // The lit strip lies on the edge the sign faces: column 12 for left, 12 + 8 - 1 = 19 for
    // right, plus sway.
    if (side)
        c.vline(dir == DirLeft ? left + sway : left + sway + width - 1, 7 + tip, 15 + tip, w.light);
    // Comes last because the outline has to surround post and board together.
    c.outline(0xFF141018);
    return c;
}

} // namespace

std::vector<Picture> paintSprites() {
    struct Entry {
        QString name;
        std::function<Canvas(int, bool, bool)> frame;
    };
    // The inner lambda holds its own copy of the Look, so the stored function does not depend on
    // the reference parameter. A Look changed after it has been wrapped keeps its old appearance
    // in the table, which is why the settings below come first.
    auto humanoid = [](const Look& l) {
        return [l](int dir, bool stride, bool attack) {
            return paintHumanoidFrame(l, dir, stride, attack);
        };
    };

    Look warrior = person(1, rgb(110, 70, 40), rgb(170, 40, 40), rgb(90, 80, 70));
    warrior.weapon = Weapon::Sword;
    warrior.headgear = Headgear::Helmet;
    warrior.shield = true;
    warrior.shieldRamp = pal::iron();

    Look mage = person(0, rgb(200, 200, 210), rgb(50, 80, 170), rgb(40, 50, 110));
    mage.robe = true;
    mage.weapon = Weapon::Staff;
    mage.headgear = Headgear::WizardHat;
    mage.hat = pal::cloth(rgb(50, 70, 160));
    mage.beard = true;
    mage.belt = false;

    Look rogue = person(1, rgb(60, 40, 30), rgb(60, 110, 60), rgb(70, 56, 44));
    rogue.weapon = Weapon::Dagger;
    rogue.headgear = Headgear::Hood;
    rogue.hat = pal::cloth(rgb(56, 90, 50));
    rogue.cape = true;
    rogue.capeRamp = pal::cloth(rgb(50, 80, 46));

    Look warrior2 = person(2, rgb(200, 120, 40), rgb(50, 90, 160), rgb(70, 60, 50));
    warrior2.weapon = Weapon::Axe;
    warrior2.headgear = Headgear::HornedHelmet;
    warrior2.beard = true;
    warrior2.cape = true;
    warrior2.capeRamp = pal::cloth(rgb(40, 60, 120));

    Look mage2 = person(1, rgb(40, 30, 30), rgb(120, 50, 150), rgb(60, 30, 80));
    mage2.robe = true;
    mage2.hairStyle = Hair::Long;
    mage2.weapon = Weapon::Staff;
    mage2.headgear = Headgear::Hood;
    mage2.hat = pal::cloth(rgb(100, 40, 130));
    mage2.belt = false;

    Look rogue2 = person(3, rgb(20, 20, 24), rgb(70, 60, 60), rgb(40, 36, 40));
    rogue2.weapon = Weapon::Bow;
    rogue2.headgear = Headgear::Bandana;
    rogue2.hat = pal::cloth(rgb(170, 40, 40));
    rogue2.hairStyle = Hair::Ponytail;

    Look townsman = person(1, rgb(90, 60, 30), rgb(150, 110, 60), rgb(80, 70, 60));
    townsman.headgear = Headgear::Cap;
    townsman.hat = pal::cloth(rgb(110, 80, 50));

    Look townswoman = person(0, rgb(200, 150, 60), rgb(190, 80, 110), rgb(80, 60, 60));
    townswoman.dress = true;
    townswoman.hairStyle = Hair::Long;
    townswoman.belt = false;
    townswoman.apron = true;

    Look guard = person(1, rgb(60, 40, 30), rgb(140, 146, 160), rgb(60, 60, 80));
    // Replaces the cloth ramp that person() built from the tunic argument, so that argument has no
    // effect on the guard.
    guard.tunic = pal::iron();
    guard.weapon = Weapon::Spear;
    guard.headgear = Headgear::Helmet;
    guard.hat = pal::steel();
    guard.shield = true;
    guard.shieldRamp = pal::cloth(rgb(40, 70, 160));
    guard.cape = true;
    guard.capeRamp = pal::cloth(rgb(40, 70, 160));

    Look shopkeeper = person(2, rgb(70, 50, 40), rgb(90, 120, 80), rgb(70, 60, 50));
    shopkeeper.apron = true;
    shopkeeper.beard = true;
    shopkeeper.hairStyle = Hair::Short;

    Look elder = person(0, rgb(230, 230, 236), rgb(130, 120, 110), rgb(90, 80, 70));
    elder.robe = true;
    elder.beard = true;
    elder.belt = false;
    elder.weapon = Weapon::Staff;
    elder.hairStyle = Hair::Long;

    Look king = person(0, rgb(170, 110, 50), rgb(150, 30, 60), rgb(80, 40, 50));
    king.robe = true;
    king.headgear = Headgear::Crown;
    king.cape = true;
    king.capeRamp = pal::cloth(rgb(130, 20, 50));
    king.beard = true;

    Look skeleton = person(0, rgb(0, 0, 0), rgb(150, 142, 124), rgb(150, 142, 124));
    skeleton.skin = pal::bone();
    skeleton.skull = true;
    skeleton.hairStyle = Hair::None;
    // Five shades listed from darkest to lightest, with the colour given to person() in the
    // middle.
    skeleton.tunic = {rgb(60, 54, 48), rgb(110, 104, 92), rgb(150, 142, 124), rgb(196, 190, 170),
                      rgb(226, 222, 204)};
    // Has to follow the tunic assignment, because it copies the ramp as it stands at this point.
    skeleton.pants = skeleton.tunic;
    skeleton.boots = pal::bone();
    skeleton.belt = false;
    skeleton.weapon = Weapon::Sword;
    skeleton.glowingEyes = true;

    Look goblin = person(0, rgb(40, 30, 20), rgb(120, 90, 50), rgb(90, 70, 40));
    // Overwrites the numbered skin tone with a ramp grown from one green base colour; the orc and
    // the zombie do the same.
    goblin.skin = makeRamp(rgb(110, 170, 70));
    goblin.hairStyle = Hair::None;
    goblin.pointedEars = true;
    goblin.weapon = Weapon::Dagger;
    goblin.shorter = 3;
    goblin.glowingEyes = true;

    Look orc = person(0, rgb(30, 30, 30), rgb(90, 70, 50), rgb(60, 50, 40));
    orc.skin = makeRamp(rgb(96, 130, 80));
    orc.hairStyle = Hair::Spiky;
    orc.hair = makeRamp(rgb(40, 36, 30));
    orc.weapon = Weapon::Club;
    orc.pointedEars = true;
    orc.shield = true;
    orc.shieldRamp = pal::woodDark();

    Look zombie = person(0, rgb(50, 40, 30), rgb(90, 100, 90), rgb(70, 70, 60));
    zombie.skin = makeRamp(rgb(140, 170, 130));
    zombie.hairStyle = Hair::Spiky;
    zombie.hair = makeRamp(rgb(60, 50, 40));
    zombie.belt = false;

    // Position decides the number: warrior is 1, slime 8 and signpost 24. An entry inserted in the
    // middle renumbers those after it, while one added at the end leaves the rest alone.
    const std::vector<Entry> entries = {
        {"warrior", humanoid(warrior)},
        {"mage", humanoid(mage)},
        {"rogue", humanoid(rogue)},
        {"townsman", humanoid(townsman)},
        {"townswoman", humanoid(townswoman)},
        {"guard", humanoid(guard)},
        {"shopkeeper", humanoid(shopkeeper)},
        {"slime", paintSlime},
        {"rat", paintRat},
        {"bat", paintBat},
        {"wolf", paintWolf},
        {"skeleton", humanoid(skeleton)},
        {"goblin", humanoid(goblin)},
        {"warrior_blue", humanoid(warrior2)},
        {"mage_violet", humanoid(mage2)},
        {"rogue_archer", humanoid(rogue2)},
        {"elder", humanoid(elder)},
        {"king", humanoid(king)},
        {"orc", humanoid(orc)},
        {"zombie", humanoid(zombie)},
        {"spider", paintSpider},
        {"ghost", paintGhost},
        {"snake", paintSnake},
        {"signpost", paintSignpost},
    };
    std::vector<Picture> out;
    int n = 1;
    for (const Entry& e : entries) {
        Picture p;
        p.number = n++;
        p.name = e.name;
        p.image = paintSpriteSheet(e.frame);
        out.push_back(p);
    }
    return out;
}

} // namespace assetgen
