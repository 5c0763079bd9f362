#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analytics/AnalyticsManager.h"
#include "analytics/SHA256Util.h"
#include "analytics/UserIdManager.h"

#include "engine/content/ContentFixture.h"
#include "engine/core/World.h"
#include "engine/di/Injector.h"
#include "engine/scene/SceneManager.h"
#include "framework/save/SaveFixture.h"
#include "framework/services/GameStartup.h"
#include "framework/services/SceneLoader.h"

namespace startup_test {

using namespace Ostravine::Lite;
using save_test::SaveFixture;

struct Seen {
    std::optional<double> createdAt;
    bool storeLoaded = false;
    bool analyticsStarted = false;
};

// A component of the game scene noting when it first ran and whether the save store was loaded then.
class StartupProbe : public engine::LogicComponent {
public:
    static inline Seen seen;
    static inline Utils::ISaveSystem* store = nullptr;
    static inline Ostravine::Analytics::AnalyticsManager* analytics = nullptr;

    void OnCreate() override {
        seen.createdAt = engine::Time::TimeSinceStart();
        seen.storeLoaded = store && store->HasKey("marker");
        seen.analyticsStarted = analytics && analytics->IsInitialized();
    }
};

constexpr float kFrame = 0.02f;
constexpr double kExact = 1e-4;  // far below one frame

// The start-up of the game on fixture content: a bootstrap scene with a splash of the given length
// (none when negative), and a game scene holding a probe. The save file holds "marker" beforehand.
class StartupTest : public SaveFixture {
protected:
    void SetUp() override {
        SaveFixture::SetUp();
        Utils::SaveSettings::Get();  // the digest key from the real assets, before the root moves
        _assets.emplace();
        _assets->Write(
            "Scenes/Game",
            R"({"kind": "scene", "nodes": [{"name": "Probe", "components": [{"type": "StartupProbe"}]}]})");
        engine::RegisterComponentType<StartupProbe>("StartupProbe");
        StartupProbe::seen = Seen{};
        Utils::SaveSystemJson earlier;
        Load(earlier);
        earlier.SetValue("marker", 1, Utils::SaveMode::Force);
    }
    void TearDown() override {
        StartupProbe::store = nullptr;
        StartupProbe::analytics = nullptr;
        _world.reset();
        _assets.reset();
        SaveFixture::TearDown();
    }

    // Loads the bootstrap scene; its Starts run in the next frame.
    void Begin(float splashLength, int loadSceneMode = 0) {
        const std::string splash =
            splashLength < 0
                ? ""
                : R"(, {"id": "splash", "name": "Splash", "components": [{"type": "SplashScreen", "_length": )" +
                      std::to_string(splashLength) + "}]}";
        const std::string loaderSplash =
            R"(, "_loadSceneMode": )" + std::to_string(loadSceneMode) +
            (splashLength < 0 ? "" : R"(, "_splashScreenPlayer": {"ref": "splash"})");
        // The loader's node comes first, so its Start runs before the initializer's.
        _assets->Write("Scenes/Bootstrap", R"({"kind": "scene", "nodes": [
            {"name": "Loader", "components": [{"type": "MainSceneInstaller"}, {"type": "AnalyticsMainSceneInstaller"},
                                              {"type": "SceneLoader")" +
                                               loaderSplash + R"(}]},
            {"name": "Initializer", "components": [{"type": "GameInitializer"}, {"type": "AnalyticsInitializer"},
                                                   {"type": "AnalyticsInitializerWrapper"}]})" +
                                               splash + "]}");
        _world.emplace(engine::WorldConfig{});
        Bootstrap::GameStartup::Begin(*_world);
        StartupProbe::store = &Container().Resolve<Utils::ISaveSystem>("test");
        StartupProbe::analytics = &Container().Resolve<Ostravine::Analytics::AnalyticsManager>("test");
        Step();
        _loader = _world->FindComponent<Bootstrap::SceneLoader>(true);
        ASSERT_NE(_loader, nullptr);
        _published = _loader->OnSceneLoadStarted().Subscribe([this](const Bootstrap::SceneLoadStart& start) {
            _publishedAt.push_back(Now());
            EXPECT_FALSE(start.operation->allowSceneActivation);
        });
        Step();  // the Starts: the splash plays from now on
        _startedAt = Now();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            _world->Frame(kFrame);
        }
    }
    void StepUntil(double secondsAfterStart) {
        while (Now() < _startedAt + secondsAfterStart - kExact) {
            Step();
        }
    }
    double Now() { return _world->Clock().time; }
    const engine::di::Container& Container() {
        return _world->Service<engine::di::Injector>().ProjectContainer();
    }
    int LoadedGameScenes() {
        int count = 0;
        for (std::size_t i = 0; i < _world->SceneCount(); ++i) {
            count += _world->SceneAt(i).BuildIndex() == Bootstrap::GameStartup::kGameScene;
        }
        return count;
    }

    std::optional<content_test::TempAssets> _assets;
    std::optional<engine::World> _world;
    Bootstrap::SceneLoader* _loader = nullptr;
    engine::rx::Subscription _published;
    std::vector<double> _publishedAt;
    double _startedAt = 0.0;
};

TEST_F(StartupTest, TheSplashOrTheForcedStartBeginsTheLoadOnceAndTheSceneActivatesAfterTheWait) {
    struct Case {
        float splash;
        double loadAt;
        double activeAt;
    };
    for (const Case& c : {Case{5.f, 3.0, 4.0}, Case{2.f, 2.0, 3.0}}) {
        SCOPED_TRACE("splash of " + std::to_string(c.splash) + " s");
        _publishedAt.clear();
        StartupProbe::seen = Seen{};
        Begin(c.splash);
        StepUntil(7.0);  // past the end of either splash and of the forced start

        ASSERT_EQ(_publishedAt.size(), 1u);
        EXPECT_NEAR(_publishedAt[0] - _startedAt, c.loadAt, kExact);
        ASSERT_TRUE(StartupProbe::seen.createdAt);
        EXPECT_NEAR(*StartupProbe::seen.createdAt - _startedAt, c.activeAt, kExact);
        EXPECT_TRUE(StartupProbe::seen.storeLoaded);
        EXPECT_EQ(LoadedGameScenes(), 1);
        EXPECT_EQ(_world->Service<engine::SceneManager>().FindScene(Bootstrap::GameStartup::kBootstrapScene),
                  nullptr);
        _published.Dispose();
        _world.reset();
    }
}

// Without a splash the load is published from the loader's own Start, before the initializer's Start
// has run: only subscribers that are in place from injection on can hear it.
TEST_F(StartupTest, NoSubscriberMissesALoadPublishedAtTheFirstStart) {
    Begin(-1.f);
    ASSERT_EQ(_publishedAt.size(), 1u);
    EXPECT_EQ(_publishedAt[0], _startedAt);
    StepUntil(0.1);
    ASSERT_TRUE(StartupProbe::seen.createdAt);
    EXPECT_TRUE(StartupProbe::seen.storeLoaded);
    EXPECT_TRUE(StartupProbe::seen.analyticsStarted);
    EXPECT_NEAR(*StartupProbe::seen.createdAt - _startedAt, 0.06, kExact);  // 0.05 s, to the next frame
}

// The game scene never runs before analytics started with the player's id, which is stored by then.
TEST_F(StartupTest, TheSceneActivatesOnlyOnceAnalyticsStartedWithTheStoredUserId) {
    Begin(2.f);
    StepUntil(2.5);
    EXPECT_TRUE(StartupProbe::analytics->IsInitialized()) << "started when the load was published";
    EXPECT_FALSE(StartupProbe::seen.createdAt) << "within the published wait";
    StepUntil(3.1);
    ASSERT_TRUE(StartupProbe::seen.createdAt);
    EXPECT_TRUE(StartupProbe::seen.analyticsStarted);
    EXPECT_EQ(
        Member(Ostravine::Analytics::UserIdManager::kFileName, "userId"),
        nlohmann::json(Ostravine::Analytics::SHA256Util::Hash(engine::Device::UniqueDeviceId())).dump());
}

// Settings that cannot be read switch GameAnalytics off, name the file, and keep nobody waiting.
TEST_F(StartupTest, BrokenAnalyticsSettingsAreNamedAndTheGameSceneStillActivates) {
    content_test::QuietLog quiet;
    _assets->Write("Ostravine/AnalyticsSettings", R"({"kind": "asset", "fields": {"_loggingEnabled": tru)");
    Begin(2.f);
    StepUntil(3.1);
    EXPECT_TRUE(StartupProbe::seen.createdAt) << "the game scene activated";
    EXPECT_EQ(StartupProbe::analytics->ProviderCount(), 2u) << "no GameAnalytics";
    EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "AnalyticsSettings.json"));
}

TEST_F(StartupTest, AnAdditiveLoadBecomesTheActiveSceneBesideTheBootstrapScene) {
    Begin(2.f, 1);
    StepUntil(3.1);
    auto& scenes = _world->Service<engine::SceneManager>();
    ASSERT_NE(scenes.FindScene(Bootstrap::GameStartup::kGameScene), nullptr);
    EXPECT_EQ(scenes.ActiveScene(), scenes.FindScene(Bootstrap::GameStartup::kGameScene));
    EXPECT_NE(scenes.FindScene(Bootstrap::GameStartup::kBootstrapScene), nullptr);
}

TEST_F(StartupTest, AChangeHeldBackByTheCooldownIsWrittenAtQuit) {
    Begin(2.f);
    StepUntil(3.5);
    auto& store = Container().Resolve<Utils::ISaveSystem>("test");
    store.SetValue("first", 1);
    store.SetValue("held", 2);  // within a second of the first write
    EXPECT_FALSE(FileJson("SaveData").contains("held"));
    _world->Quit();
    EXPECT_EQ(Member("SaveData", "held"), "2");
}

// The game's own content: the bootstrap scene, its splash, and the game scene with its saver.
TEST(GameContentStartupTest, TheBootstrapSceneBringsUpTheGameScene) {
    char pattern[] = "/tmp/nightfarm-startup-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    ASSERT_TRUE(engine::Device::OpenDataDirectory(pattern).Ok());
    {
        content_test::QuietLog quiet;
        engine::World world;
        Bootstrap::GameStartup::Begin(world);
        for (int frame = 0; frame < 300; ++frame) {
            world.Frame(kFrame);
        }
        auto& scenes = world.Service<engine::SceneManager>();
        ASSERT_NE(scenes.FindScene(Bootstrap::GameStartup::kGameScene), nullptr);
        EXPECT_EQ(scenes.ActiveScene(), scenes.FindScene(Bootstrap::GameStartup::kGameScene));
        auto& store =
            world.Service<engine::di::Injector>().ProjectContainer().Resolve<Utils::ISaveSystem>("test");
        EXPECT_TRUE(store.HasKey("upgradeable_trigger"));
        EXPECT_FALSE(quiet.capture.Contains(engine::LogLevel::Error, ""));
        EXPECT_FALSE(quiet.capture.Contains(engine::LogLevel::Warning, ""));
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace startup_test
