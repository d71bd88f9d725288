// Draws the island's art with the game's own renderer, off screen, into a few
// PNG contact sheets, so the pictures can be looked at together: tiles meeting
// on the staggered grid, decorations, creatures posed mid-animation, custom
// slimes built from their parts.
//
//     atoll-contact-sheet <output folder>
//
// Writes island.png (with two close-ups), grounds.png, species.png, slimes.png, things.png and icons.png.

#include "engine/anim/SkeletonAnimation.hpp"
#include "engine/anim/SkeletonJson.hpp"
#include "engine/anim/Skin.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Resources.hpp"
#include "engine/core/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SdlRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace atl::engine;

namespace {

constexpr float kTileX = 3.625f;
constexpr float kTileHalfY = 1.36f;

// Columns stand kTileX apart and odd ones are raised by half a tile, which makes the stagger: (1,
// 2) gives x 3.625 and y 2 * 1.36 * 2 + 1.36 = 6.8. z repeats y, so a tile lower in the picture is
// nearer to the camera at z -100.
Vec3 TilePosition(int x, int y) {
    const float wy = 2 * kTileHalfY * static_cast<float>(y) + (x % 2 != 0 ? kTileHalfY : 0.0f);
    return {kTileX * static_cast<float>(x), wy, wy};
}

// One picture in the making: the constructor sets up an engine with an off-screen renderer and a
// camera, Sprite and Skeleton add objects, and Shoot renders and saves the result. engine_ owns
// the render system, and render_ only points into it.
class Sheet {
public:
    Sheet(int width, int height, float orthoSize, Vec3 cameraAt, Color background) {
        Screen::SetSize(width, height);
        std::string error;
        auto sdl = SdlRenderer::Create({.target = SdlTarget::Surface, .width = width, .height = height}, &error);
        if (!sdl) {
            std::fprintf(stderr, "atoll-contact-sheet: %s\n", error.c_str());
            std::exit(1);
        }
        render_ = &engine_.AddSystem(std::make_unique<RenderSystem>(engine_, std::move(sdl)));
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        // Only x and y of cameraAt count. z is fixed at -100, in front of the depths used by the
        // sheets, which run from -5.1 to 50.
        cam->transform().SetPosition({cameraAt.x, cameraAt.y, -100});
        auto* camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(orthoSize);
        camera->SetBackgroundColor(background);
    }

    // A picture that can't be loaded is reported, but its object is made all the same, so the rest
    // of the sheet is still drawn and the returned renderer can be placed or scaled as usual.
    SpriteRenderer* Sprite(const std::string& picture, Vec3 at, Vec2 pivot = {0.5f, 0.5f}, int order = 0) {
        auto texture = Resources::Load<Texture>(picture);
        if (!texture) std::fprintf(stderr, "missing picture %s\n", picture.c_str());
        auto* go = GameObject::Create(picture);
        go->transform().SetPosition(at);
        auto* sr = go->AddComponent<SpriteRenderer>(texture);
        sr->SetPivot(pivot);
        sr->SetSortingOrder(order);
        return sr;
    }

    // Returns null when the skeleton can't be loaded, unlike Sprite, which makes its object
    // regardless. A null animation, or a name the skeleton doesn't have, leaves the object with no
    // animation set, and startAt is then ignored.
    SkeletonAnimation* Skeleton(const std::string& path, Vec3 at, const char* animation, float startAt = 0,
                                float scale = 1) {
        auto data = SkeletonJson::Load(path);
        if (!data) {
            std::fprintf(stderr, "missing skeleton %s\n", path.c_str());
            return nullptr;
        }
        auto* go = GameObject::Create(path);
        go->transform().SetPosition(at);
        go->transform().SetLocalScale({scale, scale, scale});
        auto* anim = go->AddComponent<SkeletonAnimation>(data);
        if (animation && data->FindAnimation(animation)) {
            auto entry = anim->SetAnimation(0, animation, true);
            (void)entry;
            // Moves the animation on by hand, so the picture catches it part-way through and not
            // at its start.
            anim->state().Update(startAt);
        }
        return anim;
    }

    void Shoot(const std::filesystem::path& file) {
        // The screenshot is asked for two frames ahead and the loop then steps exactly two frames,
        // so the two numbers must change together. A failed write shows up only as FAILED in the
        // printed line.
        render_->RequestScreenshot(file, engine_.frameCount() + 2);
        for (int i = 0; i < 2; ++i) engine_.Step(1.0f / 60);
        std::printf("%s %s\n", render_->screenshotWritten() ? "wrote" : "FAILED", file.string().c_str());
    }

private:
    Engine engine_;
    RenderSystem* render_ = nullptr;
};

// Kind 1 with view 0 gives "TilePrefabs/Tile0100". The text lives in one static string that the
// next call overwrites, so use the result at once, as the calls to Sprite do, and don't hold two
// of them.
const char* Ground(int kind, int view) {
    static std::string s;
    char buf[64];
    std::snprintf(buf, sizeof buf, "TilePrefabs/Tile%02d%02d", kind, view);
    s = buf;
    return s.c_str();
}

// Builds the same scene whatever the arguments; orthoSize and centre only choose which part the
// camera shows, which is how main gets the full view and the two close-ups.
void Island(const std::filesystem::path& file, float orthoSize, Vec3 centre) {
    Sheet sheet(1280, 720, orthoSize, centre, {0.18f, 0.56f, 0.85f, 1});
    // Water is laid in steps of 2.56 from its lower left corner, from x -7.68 to 20.48 and y -5.12
    // to 12.8. Depth 50 and order -10 keep it behind the island.
    for (int i = -3; i < 9; ++i) {
        for (int j = -2; j < 6; ++j) sheet.Sprite("Island/Water", {2.56f * i, 2.56f * j, 50}, {0, 0}, -10);
    }
    // Five columns of three or four tiles, with the kinds mixed.
    const int kinds[5][4] = {{1, 1, 6, 0}, {4, 1, 1, 6}, {2, 1, 5, 1}, {3, 2, 1, 6}, {3, 4, 1, 0}};
    // Read in parallel with kinds, where 0 means no tile. A view must stay below the number of
    // views Grounds lists for that kind: kind 5, for example, has only view 0.
    const int views[5][4] = {{0, 1, 0, 0}, {1, 2, 0, 2}, {1, 0, 0, 1}, {0, 0, 2, 1}, {1, 0, 1, 0}};
    for (int x = 0; x < 5; ++x) {
        // Row of the first real tile from below, which is where the bottom shore is hung after the
        // loop. A column needs at least one tile, or this stays -1 and the shore lands a row too
        // low.
        int lowest = -1;
        for (int y = 0; y < 4; ++y) {
            if (kinds[x][y] == 0) continue;
            if (lowest < 0) lowest = y;
            const Vec3 p = TilePosition(x, y);
            sheet.Sprite(Ground(kinds[x][y], views[x][y]), p, {0.5f, 0.5f}, -5);
            // 1.8125 is half of kTileX, so it must follow that constant. With its pivot on the
            // right edge the shore ends exactly where the first column's tiles begin; the last
            // column mirrors this.
            if (x == 0) sheet.Sprite("Island/ShoreLeft", {p.x - 1.8125f, p.y, p.z}, {1, 0.5f}, -6);
            if (x == 4) sheet.Sprite("Island/ShoreRight", {p.x + 1.8125f, p.y, p.z}, {0, 0.5f}, -6);
            const int deco = 1 + (x + y) % 2;
            char buf[64];
            std::snprintf(buf, sizeof buf, "TileObjectPrefab/TileObject%02d%02d", kinds[x][y], deco);
            // Scatters the decorations by arithmetic instead of chance, so each run gives the same
            // picture. The remainder less 2 lies between -2 and 2: tile (1, 2) has 13 % 5 - 2 = 1,
            // which moves it about 0.38 right and, by the next line, 0.38 up. The largest shift is
            // about 0.76 either way.
            const float dx = ((x * 7 + y * 3) % 5 - 2) * 0.3f * kTileX * 0.5f * 0.7f;
            const float dy = ((x * 3 + y * 5) % 5 - 2) * 0.4f * kTileHalfY * 0.7f;
            sheet.Sprite(buf, {p.x + dx, p.y + dy, p.y + dy}, {0.5f, 0.1f}, -4);
        }
        const Vec3 p = TilePosition(x, lowest);
        sheet.Sprite("Island/ShoreBottom", {p.x, p.y - kTileHalfY, p.z + 0.01f}, {0.5f, 1}, -6);
    }
    const Vec3 nest = TilePosition(2, 2);
    // The nest lies 0.3 deeper than the egg and the bubble 0.1 nearer, so the egg sits between
    // them.
    sheet.Sprite("Island/Nest", {nest.x, nest.y, nest.z + 0.3f}, {0.5f, 0.47f}, 0);
    sheet.Skeleton("EggPrefab/Egg1003", {nest.x, nest.y, nest.z}, "idle", 0.3f);
    sheet.Sprite("Island/BubbleEgg", {nest.x + 0.2f, nest.y + 1.5f, nest.z - 0.1f}, {0.5f, 0.09f}, 0);

    // Shifts a spot from the middle of its tile and takes the depth from the shifted height, so
    // that creatures on the same tile are layered by where they stand. (0, 1) with 0.3 and -0.4
    // gives x 0.3 and both y and z 2.32.
    auto at = [](int x, int y, float dx, float dy) {
        Vec3 p = TilePosition(x, y);
        return Vec3{p.x + dx, p.y + dy, p.y + dy};
    };
    sheet.Skeleton("AnimalPrefab/Animal2001001", at(0, 1, 0.3f, -0.4f), "idle", 0.4f);
    sheet.Skeleton("AnimalPrefab/Animal2001002", at(1, 2, -0.6f, 0.2f), "move", 0.1f)->gameObject().transform()
        .SetLocalScale({-1, 1, 1});
    sheet.Skeleton("AnimalPrefab/Animal2003001", at(2, 1, 0.8f, -0.5f), "move", 0.2f);
    sheet.Skeleton("AnimalPrefab/Animal2002001", at(3, 0, 0.0f, -0.3f), "idle", 0.5f);
    sheet.Skeleton("AnimalPrefab/Animal2003002", at(1, 1, 0.4f, -0.2f), "idle", 1.0f);
    sheet.Skeleton("AnimalPrefab/Animal2004002", at(3, 2, 0.2f, 1.4f), "move", 0.1f);
    sheet.Skeleton("AnimalPrefab/Animal2001004", at(4, 2, 0.2f, -0.3f), "move", 0.25f);
    const Vec3 dog = at(0, 2, -0.4f, -0.5f);
    sheet.Skeleton("RobotPrefab/Robot", dog, "move", 0.2f);
    sheet.Skeleton("TrashPrefab/Trash0001", at(4, 1, -0.8f, -0.6f), nullptr);
    const Vec3 net = at(1, 3, 0.5f, -0.3f);
    sheet.Skeleton("TrashPrefab/Trash0004", net, nullptr);
    sheet.Sprite("Island/ProgressBack", {net.x, net.y + 1.0f, -5}, {0.5f, 0.5f}, 1);
    auto* fill = sheet.Sprite("Island/ProgressFill", {net.x - 1.52f, net.y + 1.0f, -5.1f}, {0, 0.5f}, 2);
    // The fill starts at the bar's left end, 1.52 or half of 3.04 from the middle, and its pivot
    // is on its left edge, so scaling x to 3.04 * 0.6 shows a bar 60 percent full.
    fill->gameObject().transform().SetLocalScale({3.04f * 0.6f, 1, 1});
    const Vec3 field = TilePosition(3, 3);
    sheet.Sprite("Island/BubbleFood", {field.x, field.y + 0.3f, -4}, {0.5f, 0.09f}, 1);
    // The same spot as the Animal2002001 placed above; move both together or the bubble no longer
    // hangs over it.
    const Vec3 turtle = at(3, 0, 0.0f, -0.3f);
    sheet.Sprite("Island/BubbleAmber", {turtle.x, turtle.y + 1.1f, -4}, {0.5f, 0.09f}, 1);
    sheet.Sprite("Island/TileIndicator", TilePosition(4, 3), {0.5f, 0.5f}, -3);
    sheet.Shoot(file);
}

void Grounds(const std::filesystem::path& out) {
    Sheet sheet(1280, 720, 8.0f, {10.0f, 6.0f, 0}, {0.18f, 0.56f, 0.85f, 1});
    // Indexed by kind, so entry 0 is a filler. The 13 views fill rows of five: the one with i = 7
    // falls in column 2 of row 1, at (10, 9.6).
    const int views[7] = {0, 3, 2, 2, 2, 1, 3};
    int i = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        for (int v = 0; v < views[kind]; ++v, ++i) {
            sheet.Sprite(Ground(kind, v), {2.0f + 4.0f * static_cast<float>(i % 5), 12.6f - 3.0f * (i / 5), 0});
        }
    }
    const int decos[7] = {0, 4, 3, 2, 3, 2, 4};
    int k = 0;
    for (int kind = 1; kind <= 6; ++kind) {
        // k runs on across the kinds, so all 18 decorations stand in a single row, from x 0.6 to
        // 18.45.
        for (int d = 1; d <= decos[kind]; ++d, ++k) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "TileObjectPrefab/TileObject%02d%02d", kind, d);
            sheet.Sprite(buf, {0.6f + 1.05f * static_cast<float>(k), 1.3f, 0}, {0.5f, 0.1f});
        }
    }
    sheet.Shoot(out / "grounds.png");
}

void Species(const std::filesystem::path& out) {
    Sheet sheet(1280, 720, 4.0f, {6.4f, 3.6f, 0}, {0.42f, 0.75f, 0.29f, 1});
    const char* ids[] = {"2001001", "2001002", "2001003", "2001004", "2002001", "2002002", "2002003",
                         "2003001", "2003002", "2004001", "2004002", "2004003"};
    for (int i = 0; i < 12; ++i) {
        const float x = 1.2f + 2.1f * static_cast<float>(i % 6);
        const float y = i < 6 ? 4.4f : 0.9f;
        // Cycles through idle, move and touch along the ids, so a creature shows one of its
        // animations only: i = 4 is moving, at x 9.6 in the upper row.
        const char* anim = i % 3 == 0 ? "idle" : (i % 3 == 1 ? "move" : "touch");
        sheet.Skeleton(std::string("AnimalPrefab/Animal") + ids[i], {x, y, y}, anim, 0.2f);
    }
    sheet.Skeleton("AnimalPrefab/Animal_Tombstone", {12.2f, 6.6f, 6.6f}, "idle");
    sheet.Skeleton("RobotPrefab/Robot", {10.5f, 6.6f, 6.6f}, "idle", 0.5f);
    sheet.Shoot(out / "species.png");
}

// Dresses copies of one template skeleton by merging part skins into a new skin. The rows of slots
// and looks belong together, and a skin's name is the slot's prefix followed by the look.
void Slimes(const std::filesystem::path& out) {
    Sheet sheet(1280, 720, 4.0f, {6.4f, 3.6f, 0}, {0.42f, 0.75f, 0.29f, 1});
    const char* slots[9] = {"Body/Body_", "Foot/Foot_", "Head/Head_", "Horn/Horn_", "Face/Face_",
                            "Hand/Hand_", "Wing/Wing_", "Fin/Fin_", "Tail/Tail_"};
    const char* looks[9][3] = {{"Jelly", "Stone", "Moss"},    {"Stub", "Paw", "Claw"},
                               {"Leaf", "Shell", "Flower"},   {"Spiral", "Twin", "Coral"},
                               {"Smile", "Sleepy", "Grin"},   {"Mitten", "Pincer", "Leaf"},
                               {"Feather", "Bat", "Petal"},   {"Ridge", "Sail", "Frill"},
                               {"Curl", "Fluff", "Fish"}};
    for (int i = 0; i < 12; ++i) {
        const float x = 1.2f + 2.1f * static_cast<float>(i % 6);
        const float y = i < 6 ? 4.2f : 0.7f;
        auto* anim = sheet.Skeleton("AnimalPrefab/Animal2001001", {x, y, y}, i % 2 ? "idle" : "move", 0.15f);
        if (!anim) continue;
        auto skin = std::make_shared<Skin>("custom-slime");
        bool feet = false;
        for (int s = 0; s < 9; ++s) {
            // Slimes 0-8 show every look of every slot once; some slots are
            // left out so empty ones show too. 9 has only a body, 10 and 11
            // keep the template's look (with and without the blank body).
            if (i >= 9) break;
            // Body, slot 0, is never left out. Slime 0 lacks slots 3 and 7, while slimes 2 and 6
            // lack slot 1 and so have no feet. Slime 4 keeps slot 1 and takes look (4 + 1) % 3 =
            // 2, "Foot/Foot_Claw".
            if ((i + s) % 4 == 3 && s != 0) continue;
            const std::string name = std::string(slots[s]) + looks[s][(i + s) % 3];
            if (auto part = anim->skeleton().data().FindSkin(name)) skin->AddSkin(*part);
            else std::fprintf(stderr, "no skin %s\n", name.c_str());
            if (s == 1) feet = true;
        }
        if (i == 9) skin->AddSkin(*anim->skeleton().data().FindSkin("Body/Body_Stone"));
        if (i == 11) skin->AddSkin(*anim->skeleton().data().FindSkin("Body/Body_Empty"));
        // The comma keeps both actions under the if, so feet is set for slimes 10 and 11 only.
        if (i == 11 || i == 10) skin->AddSkin(*anim->skeleton().data().FindSkin("Foot/Foot_Stub")), feet = true;
        anim->skeleton().SetSkin(skin);
        // Comes after SetSkin, so that the setup pose is taken with the custom parts in place.
        anim->skeleton().SetSlotsToSetupPose();
        // A slime without feet (2, 6 and 9) is set 0.5 lower to stand on the ground. z keeps the
        // old y, so its depth stays that of its row.
        if (!feet) anim->gameObject().transform().SetPosition({x, y - 0.5f, y});
    }
    sheet.Shoot(out / "slimes.png");
}

void Things(const std::filesystem::path& out) {
    Sheet sheet(1280, 720, 3.6f, {6.4f, 3.6f, 0}, {0.95f, 0.85f, 0.6f, 1});
    const char* eggs[] = {"EggPrefab/Egg1001", "EggPrefab/Egg1002", "EggPrefab/Egg1003", "EggPrefab/Egg1004"};
    for (int i = 0; i < 4; ++i) {
        sheet.Sprite("Island/Nest", {1.0f + 1.6f * i, 5.0f, 5.3f}, {0.5f, 0.47f});
        sheet.Skeleton(eggs[i], {1.0f + 1.6f * i, 5.0f, 5.0f}, "idle", 0.3f);
    }
    // One egg in the middle of hatching, one at the moment it lands.
    sheet.Skeleton("EggPrefab/Egg1002", {8.0f, 5.0f, 5.0f}, "born", 0.8f);
    sheet.Skeleton("EggPrefab/Egg1004", {9.6f, 5.0f, 5.0f}, "fall", 0.08f);
    for (int i = 1; i <= 5; ++i) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "TrashPrefab/Trash%04d", i);
        // Passing no animation shows the trash as it lies; Trash0002 appears again below, part-way
        // through "clean".
        sheet.Skeleton(buf, {0.9f + 1.3f * (i - 1), 2.6f, 2.6f}, nullptr);
    }
    sheet.Skeleton("TrashPrefab/Trash0002", {7.5f, 2.6f, 2.6f}, "clean", 0.5f);
    sheet.Skeleton("TrashPrefab/Default", {8.8f, 2.6f, 2.6f}, nullptr);
    sheet.Sprite("Island/BubbleFood", {10.4f, 2.3f, 0}, {0.5f, 0.09f});
    sheet.Sprite("Island/BubbleAmber", {11.8f, 2.3f, 0}, {0.5f, 0.09f});
    sheet.Sprite("Effect/LevelUp", {11.2f, 5.6f, 0});
    sheet.Sprite("Effect/Feed", {1.2f, 0.8f, 0});
    sheet.Sprite("Effect/Sparkle", {2.6f, 0.8f, 0});
    sheet.Sprite("Effect/Poof", {3.8f, 0.8f, 0});
    const char* icons[] = {"UI/Food", "UI/Amber", "UI/Seed", "UI/Battery"};
    for (int i = 0; i < 4; ++i) sheet.Sprite(icons[i], {5.2f + 0.8f * i, 0.8f, 0});
    sheet.Sprite("Island/ProgressBack", {10.6f, 0.8f, 0});
    // As on the island, the fill begins 1.52 left of the bar's middle (10.6 - 1.52 = 9.08), here
    // 40 percent full.
    sheet.Sprite("Island/ProgressFill", {9.08f, 0.8f, -1}, {0, 0.5f}, 1)->gameObject().transform().SetLocalScale(
        {3.04f * 0.4f, 1, 1});
    sheet.Shoot(out / "things.png");
}

void Icons(const std::filesystem::path& out) {
    Sheet sheet(1280, 720, 3.6f, {6.4f, 3.6f, 0}, {0.2f, 0.3f, 0.45f, 1});
    std::vector<std::string> icons;
    for (int i = 1; i <= 6; ++i) icons.push_back("TileIcon/TileIcon0" + std::to_string(i));
    for (int i = 1001; i <= 1004; ++i) icons.push_back("EggIcon/EggIcon" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) icons.push_back("PurchaseIcon/PurchaseIcon0" + std::to_string(i));
    for (int i = 1; i <= 6; ++i) icons.push_back("MerchandiseIcon/MerchandiseIcon0" + std::to_string(i));
    for (const char* r : {"Amber", "Food", "Seed", "Battery", "Item"}) icons.push_back(std::string("DailyBonusPicture/") + r);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // i / 8 divides whole numbers before the cast, which gives the row. The 25 icons fill
        // three rows of eight, and the last, i = 24, stands alone at (1.0, 1.4).
        sheet.Sprite(icons[i], {1.0f + 1.55f * static_cast<float>(i % 8), 6.2f - 1.6f * static_cast<float>(i / 8), 0});
    }
    sheet.Shoot(out / "icons.png");
}

void Strips(const std::filesystem::path& out) {
    // Each row one animation, sampled at six moments of its length.
    Sheet sheet(1280, 720, 5.0f, {6.4f, 4.4f, 0}, {0.42f, 0.75f, 0.29f, 1});
    struct Row {
        const char* skeleton;
        const char* animation;
    };
    const Row rows[] = {{"AnimalPrefab/Animal2001004", "touch"}, {"AnimalPrefab/Animal2001002", "move"},
                        {"AnimalPrefab/Animal2004001", "move"},  {"AnimalPrefab/Animal2002002", "touch"},
                        {"EggPrefab/Egg1001", "born"},           {"TrashPrefab/Trash0003", "clean"},
                        {"RobotPrefab/Robot", "move"}};
    for (std::size_t r = 0; r < std::size(rows); ++r) {
        // Loaded here for the animation's length, which the sampling below needs. A row whose
        // skeleton or animation is missing is skipped and leaves its gap, since y depends on r.
        auto data = SkeletonJson::Load(rows[r].skeleton);
        const Animation* a = data ? data->FindAnimation(rows[r].animation) : nullptr;
        if (!a) continue;
        for (int i = 0; i < 6; ++i) {
            const float y = 8.4f - 1.35f * static_cast<float>(r);
            auto* anim = sheet.Skeleton(rows[r].skeleton, {1.2f + 2.0f * static_cast<float>(i), y, y},
                                        nullptr, 0, 0.6f);
            anim->SetAnimation(0, rows[r].animation, false);
            // Samples at 0/6 to 5/6 of the length, so the very end is not shown: an animation of
            // 1.2 seconds is caught at 0, 0.2, 0.4, 0.6, 0.8 and 1.0.
            anim->state().Update(a->duration * static_cast<float>(i) / 6.0f);
        }
    }
    sheet.Shoot(out / "strips.png");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: atoll-contact-sheet <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    // Makes missing parent folders too, accepts a folder that already exists, and throws if it
    // can't create one.
    std::filesystem::create_directories(out);
    // Each of these functions keeps its Sheet as a local, so one engine is gone before the next is
    // set up, and no objects need clearing between pictures.
    Island(out / "island.png", 6.2f, {7.25f, 4.6f, 0});
    Island(out / "island-close.png", 2.6f, {4.0f, 3.0f, 0});
    Island(out / "island-edge.png", 3.0f, {12.0f, -0.5f, 0});
    Grounds(out);
    Species(out);
    Slimes(out);
    Things(out);
    Icons(out);
    Strips(out);
    return 0;
}
