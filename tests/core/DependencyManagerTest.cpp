/*
 * Checks what the scene installers put into a dependency container and what they log when a
 * reference is unset or a catalogue cannot be read. The fixture writes small JSON assets, loads a
 * scene with a single node, Managers, and calls each installer on that node by hand. The tests
 * then compare the pointers resolved from the container with the node's components or the loaded
 * assets, and read the captured error lines. Install sets the fixture's node pointer, so Own works
 * only after a successful Install.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/CoreTypes.h"
#include "core/DependencyManager.h"
#include "core/GameInstaller.h"
#include "core/GameManager.h"
#include "core/ItemDataBaseInstaller.h"
#include "core/LevelManagerInstaller.h"
#include "engine/content/ContentFixture.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Scene.h"
#include "engine/di/Container.h"
#include "engine/testing/TestWorld.h"
#include "items/ItemDatabase.h"
#include "items/ItemsTypes.h"
#include "native/HapticManager.h"
#include "player/InputSystem.h"
#include "player/InputSystemInstaller.h"
#include "player/PlayerTypes.h"
#include "presentation/ParticlePooler.h"
#include "presentation/PresentationTypes.h"
#include "presentation/UINavigationController.h"
#include "progression/ProgressionTypes.h"
#include "progression/StatDataBase.h"
#include "progression/StatManager.h"
#include "tutorial/FTUEController.h"
#include "tutorial/FTUESaveSystem.h"
#include "tutorial/TutorialTypes.h"
#include "unlockables/LevelManager.h"
#include "unlockables/UnlockablesTypes.h"

namespace {

using engine::di::Container;
using Ostravine::GameName::ItemDatabase;

// One node holding every shared instance of a game scene and the installer under test, whose fields
// are given by the test. The installers are run by hand on a container of the test's own, so that
// what they bind is seen apart from anything injection would add.
class CompositionRoot : public ::testing::Test {
protected:
    // Assets and scenes name their types as strings, so the types are registered before anything
    // is loaded. Items/Broken is valid JSON with a number where Items holds a list, which makes it
    // fail later than a missing file would.
    CompositionRoot() {
        RegisterCoreTypes();
        RegisterPlayerTypes();
        RegisterPresentationTypes();
        RegisterProgressionTypes();
        RegisterUnlockablesTypes();
        RegisterItemsTypes();
        RegisterTutorialTypes();
        assets.Write("Stats/Root", R"({"kind": "asset", "type": "StatDataBase", "fields": {"Stats": []}})");
        assets.Write("Items/Root", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": []}})");
        assets.Write("Items/Broken", R"({"kind": "asset", "type": "ItemDatabase", "fields": {"Items": 3}})");
    }

    // The complete field set of the main installer; a test erases one key to get an unset field.
    // Every "ref" points at the one node "root", which carries the installer too, so the field's
    // type decides which component it receives. _itemDataBase differs: it is a plain path string,
    // not an asset reference.
    static nlohmann::json AllReferences() {
        return {{"type", "DependencyManager"},
                {"_inputSystem", {{"ref", "root"}}},
                {"_gameManager", {{"ref", "root"}}},
                {"_statManager", {{"ref", "root"}}},
                {"_statDataBase", {{"asset", "Stats/Root"}}},
                {"_levelManager", {{"ref", "root"}}},
                {"_itemDataBase", "Items/Root"},
                {"_particlePooler", {{"ref", "root"}}},
                {"_uiNavigationController", {{"ref", "root"}}},
                {"_ftueController", {{"ref", "root"}}},
                {"_ftueSaveSystem", {{"ref", "root"}}}};
    }

    // Loads, into `into`, the node with `installers` beside the shared instances and runs every
    // installer of it on `bindings`.
    void Install(const std::vector<nlohmann::json>& installers, engine::testing::TestWorld& into,
                 Container& bindings) {
        // Each inner list is made of name and value pairs, so the JSON library reads it as an
        // object, and the outer list becomes an array that push_back can extend.
        nlohmann::json components = {{{"type", "InputSystem"}},    {{"type", "GameManager"}},
                                     {{"type", "StatManager"}},    {{"type", "LevelManager"}},
                                     {{"type", "ParticlePooler"}}, {{"type", "UINavigationController"}},
                                     {{"type", "FTUESaveSystem"}}, {{"type", "FTUEController"}}};
        for (const nlohmann::json& installer : installers) {
            components.push_back(installer);
        }
        // The innermost braces are pairs, the next level is the node object and the outermost
        // makes "nodes" an array of one.
        const nlohmann::json scene = {
            {"kind", "scene"},
            {"nodes", {{{"id", "root"}, {"name", "Managers"}, {"components", components}}}}};
        assets.Write("Scenes/Root", scene.dump());
        const engine::ContentStatus loaded = engine::LoadScene("Scenes/Root", into.GetScene());
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap Install in ASSERT_NO_FATAL_FAILURE, or they would go on with a node that was never
        // set.
        ASSERT_TRUE(loaded.Ok()) << loaded.Error().ToString();
        // The node belongs to the world passed in, so the pointer is good only as long as that
        // world lives.
        node = into.GetScene().Find("Managers");
        // Installers are recognised by their base class and run in component order; the shared
        // components in between are skipped.
        for (std::size_t i = 0; i < node->ComponentCount(); ++i) {
            if (auto* each = dynamic_cast<engine::di::Installer*>(&node->ComponentAt(i))) {
                each->InstallBindings(bindings);
            }
        }
    }
    void Install(const std::vector<nlohmann::json>& installers) { Install(installers, world, container); }

    template <class T>
    T* Own() {
        // Looks on the node of the latest Install, whichever world that was.
        return node->GetComponent<T>();
    }
    // Joins the error lines captured since the last Clear, each ended by a newline. Comparing the
    // whole string with one expected line thus also fails on any further error.
    std::string Errors() const {
        std::string errors;
        for (const engine::LogCapture::Line& line : quiet.capture.Lines()) {
            if (line.level == engine::LogLevel::Error) {
                errors += line.text + "\n";
            }
        }
        return errors;
    }

    content_test::TempAssets assets;
    content_test::QuietLog quiet;
    engine::testing::TestWorld world;
    // Declared after the world, so it is destroyed first, while the components it was bound to
    // still exist.
    Container container;
    engine::Node* node = nullptr;
};

TEST_F(CompositionRoot, TheMainInstallerBindsExactlyTheInstancesItsReferencesName) {
    ASSERT_NO_FATAL_FAILURE(Install({AllReferences()}));
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(container.TryResolve<InputSystem>(), Own<InputSystem>());
    EXPECT_EQ(container.TryResolve<GameManager>(), Own<GameManager>());
    EXPECT_EQ(container.TryResolve<StatManager>(), Own<StatManager>());
    EXPECT_EQ(container.TryResolve<LevelManager>(), Own<LevelManager>());
    EXPECT_EQ(container.TryResolve<ParticlePooler>(), Own<ParticlePooler>());
    EXPECT_EQ(container.TryResolve<UINavigationController>(), Own<UINavigationController>());
    EXPECT_EQ(container.TryResolve<FTUEController>(), Own<FTUEController>());
    EXPECT_EQ(container.TryResolve<FTUESaveSystem>(), Own<FTUESaveSystem>());
    // No field of the installer names the haptics, so there is no component to compare with; the
    // test can only ask that one exists and is enabled.
    const auto* haptics = container.TryResolve<Ostravine::Native::HapticManager>();
    ASSERT_NE(haptics, nullptr) << "the scene makes its own haptics façade";
    EXPECT_TRUE(haptics->HapticEnabled());
    // The data assets are the very ones the content cache hands out, not copies.
    EXPECT_EQ(container.TryResolve<StatDataBase>(),
              engine::LoadAsset<StatDataBase>("Stats/Root").Value().get());
    // The installer got only a path here, yet it must bind the same cached object that a direct
    // load returns.
    EXPECT_EQ(container.TryResolve<ItemDatabase>(),
              engine::LoadAsset<ItemDatabase>("Items/Root").Value().get());
}

// Each reference left out is named once and leaves its own type unbound; everything else is bound,
// so that injection reports exactly the components that needed the missing one.
TEST_F(CompositionRoot, AnUnsetReferenceIsNamedAndLeavesOnlyItsOwnTypeUnbound) {
    // The field is both the JSON key to erase and the name expected in the error. The predicate
    // hides the resolved type, which differs from row to row.
    struct Case {
        const char* field;
        std::function<bool(const Container&)> bound;
    };
    // _itemDataBase has no row, since it is a path and not a reference; the end of the loop checks
    // that its type stays bound in every case.
    const std::vector<Case> cases = {
        {"_inputSystem", [](const Container& c) { return c.TryResolve<InputSystem>() != nullptr; }},
        {"_gameManager", [](const Container& c) { return c.TryResolve<GameManager>() != nullptr; }},
        {"_statManager", [](const Container& c) { return c.TryResolve<StatManager>() != nullptr; }},
        {"_statDataBase", [](const Container& c) { return c.TryResolve<StatDataBase>() != nullptr; }},
        {"_levelManager", [](const Container& c) { return c.TryResolve<LevelManager>() != nullptr; }},
        {"_particlePooler", [](const Container& c) { return c.TryResolve<ParticlePooler>() != nullptr; }},
        {"_uiNavigationController",
         [](const Container& c) { return c.TryResolve<UINavigationController>() != nullptr; }},
        {"_ftueController", [](const Container& c) { return c.TryResolve<FTUEController>() != nullptr; }},
        {"_ftueSaveSystem", [](const Container& c) { return c.TryResolve<FTUESaveSystem>() != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new world and container for each case, or bindings from an earlier case would hide the
        // one now missing.
        engine::testing::TestWorld fresh;
        Container bindings;
        nlohmann::json installer = AllReferences();
        installer.erase(c.field);
        // Drops the error of the case before, so that the comparison below sees only this one.
        quiet.capture.Clear();
        ASSERT_NO_FATAL_FAILURE(Install({installer}, fresh, bindings));

        EXPECT_EQ(Errors(), std::string("DependencyManager on Managers: ") + c.field + " is not set\n");
        for (const Case& other : cases) {
            // Expects true for every row but the erased one. With _statManager erased, only the
            // StatManager row must be unbound; the nine cases make 81 such checks.
            EXPECT_EQ(other.bound(bindings), &other != &c) << other.field;
        }
        EXPECT_NE(bindings.TryResolve<ItemDatabase>(), nullptr);
        EXPECT_NE(bindings.TryResolve<Ostravine::Native::HapticManager>(), nullptr);
    }
}

// Covers both ways of failing: Items/Broken exists but has a field of the wrong kind, and
// Items/Missing was never written. BindCatalogue is called directly, so no scene is loaded, and
// its last argument is the text that the error begins with.
TEST_F(CompositionRoot, ACatalogueThatCannotBeReadLeavesAnEmptyOneAndSaysWhy) {
    for (const char* path : {"Items/Broken", "Items/Missing"}) {
        SCOPED_TRACE(path);
        Container bindings;
        quiet.capture.Clear();
        ItemDataBaseInstaller::BindCatalogue(bindings, path, "DependencyManager on Managers: _itemDataBase");
        const ItemDatabase* bound = bindings.TryResolve<ItemDatabase>();
        ASSERT_NE(bound, nullptr);
        EXPECT_TRUE(bound->Items.empty());
        // Only the start of the message is compared, because the reason after the colon depends on
        // which failure occurred.
        EXPECT_NE(Errors().find(std::string("DependencyManager on Managers: _itemDataBase \"") + path +
                                "\" cannot be read, the scene goes on with an empty catalogue: "),
                  std::string::npos)
            << Errors();
    }
}

// The small installers serve scenes without the main one: each binds its one instance, or names its
// unset field and binds nothing.
TEST_F(CompositionRoot, EachSmallInstallerBindsItsOneInstanceOrNamesItsUnsetField) {
    // All four installers share one node and one container, so this also shows that they work side
    // by side.
    ASSERT_NO_FATAL_FAILURE(
        Install({{{"type", "GameInstaller"}, {"_gameManager", {{"ref", "root"}}}},
                 {{"type", "LevelManagerInstaller"}, {"_levelManager", {{"ref", "root"}}}},
                 {{"type", "ItemDataBaseInstaller"}, {"_itemDataBase", "Items/Root"}},
                 {{"type", "InputSystemInstaller"}, {"_inputSystem", {{"ref", "root"}}}}}));
    EXPECT_EQ(Errors(), "");
    EXPECT_EQ(container.TryResolve<GameManager>(), Own<GameManager>());
    EXPECT_EQ(container.TryResolve<LevelManager>(), Own<LevelManager>());
    EXPECT_EQ(container.TryResolve<ItemDatabase>(),
              engine::LoadAsset<ItemDatabase>("Items/Root").Value().get());
    EXPECT_EQ(container.TryResolve<InputSystem>(), Own<InputSystem>());
    // StatManager sits on the same node but none of these installers names it: being in the scene
    // does not bind a component.
    EXPECT_EQ(container.TryResolve<StatManager>(), nullptr);

    // Added in code after loading, these installers never had their fields filled from JSON, which
    // leaves the references unset.
    const std::vector<std::pair<engine::di::SceneInstaller*, std::string>> unset = {
        {&node->AddComponent<GameInstaller>(), "GameInstaller on Managers: _gameManager is not set\n"},
        {&node->AddComponent<LevelManagerInstaller>(),
         "LevelManagerInstaller on Managers: _levelManager is not set\n"},
        {&node->AddComponent<InputSystemInstaller>(),
         "InputSystemInstaller on Managers: _inputSystem is not set\n"},
    };
    for (const auto& [installer, error] : unset) {
        Container bindings;
        quiet.capture.Clear();
        // Called on the new installer alone; the filled ones from the first half are still on the
        // node and would bind their instances.
        installer->InstallBindings(bindings);
        EXPECT_EQ(Errors(), error);
        // All three types are checked for each installer, so binding a wrong type would fail as
        // well.
        EXPECT_EQ(bindings.TryResolve<GameManager>(), nullptr);
        EXPECT_EQ(bindings.TryResolve<LevelManager>(), nullptr);
        EXPECT_EQ(bindings.TryResolve<InputSystem>(), nullptr);
    }
}

}  // namespace
