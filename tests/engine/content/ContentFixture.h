#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/content/AssetRef.h"
#include "engine/content/ResourcePath.h"
#include "engine/content/TemplateRef.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/testing/TestWorld.h"

// Types and a temporary assets root shared by the content tests.
namespace content_test {

enum class Flavour : std::int32_t { Sweet = 0, Sour = 3, Bitter = 7 };
inline void Describe(engine::EnumInfo<Flavour>& e) {
    e.Value("Sweet", Flavour::Sweet).Value("Sour", Flavour::Sour).Value("Bitter", Flavour::Bitter);
}
enum class Unnamed : std::uint8_t { Zero, One, Two };  // no Describe: integers only

struct Nested {
    int count = 1;
    std::string label = "nested";
    static void Describe(engine::TypeInfo<Nested>& t) {
        t.Field("count", &Nested::count).Field("label", &Nested::label);
    }
};

// A data asset.
struct Settings {
    float speed = 2.5f;
    std::vector<int> levels;
    Flavour taste = Flavour::Sweet;
    static void Describe(engine::TypeInfo<Settings>& t) {
        t.Field("speed", &Settings::speed)
            .Field("levels", &Settings::levels)
            .Field("taste", &Settings::taste);
    }
};

// Something a component can reach through an interface.
struct IScore {
    virtual ~IScore() = default;
    virtual int Score() const = 0;
};

class Counter : public engine::Component, public IScore {
public:
    Counter() : count(9) {}  // a default a file that omits the field keeps
    int Score() const override { return count; }
    int count;
    std::uint8_t small = 0;
    Flavour flavour = Flavour::Sweet;
    static void Describe(engine::TypeInfo<Counter>& t) {
        t.Field("count", &Counter::count).Field("small", &Counter::small).Field("flavour", &Counter::flavour);
    }
};

class Doubler : public engine::Component, public IScore {
public:
    int Score() const override { return 2 * base; }
    int base = 0;
    static void Describe(engine::TypeInfo<Doubler>& t) { t.Field("base", &Doubler::base); }
};

// References to nodes, components and interfaces; notes what its references held when it was created.
class Holder : public engine::LogicComponent {
public:
    engine::Ref<engine::Node> target;
    engine::Ref<Counter> counter;
    engine::Ref<IScore> scorer;
    std::vector<engine::Ref<engine::Node>> others;
    std::map<std::string, engine::Ref<engine::Node>> named;
    engine::TemplateRef spawn;
    engine::AssetRef<Settings> settings;
    int countSeenOnCreate = -1;

    void OnCreate() override { countSeenOnCreate = counter ? counter->count : -2; }
    static void Describe(engine::TypeInfo<Holder>& t) {
        t.Field("_target", &Holder::target)
            .Field("_counter", &Holder::counter)
            .Field("_scorer", &Holder::scorer)
            .Field("_others", &Holder::others)
            .Field("_named", &Holder::named)
            .Field("_spawn", &Holder::spawn)
            .Field("_settings", &Holder::settings);
    }
};

// Never registered: content cannot name it and a clone cannot copy it.
class Unregistered : public engine::Component {};

inline void RegisterTypes() {
    engine::RegisterComponentType<Counter>("Counter");
    engine::RegisterComponentType<Doubler>("Doubler");
    engine::RegisterComponentType<Holder>("Holder");
    engine::RegisterAssetType<Settings>("Settings");
}

// A fresh assets root under the system's temporary folder, the content root while it lives.
class TempAssets {
public:
    TempAssets() {
        _root = std::filesystem::temp_directory_path() /
                ("nightfarm-content-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial()));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        _previous = engine::AssetsRoot();
        engine::SetAssetsRoot(_root);
    }
    ~TempAssets() {
        engine::SetAssetsRoot(_previous);
        std::filesystem::remove_all(_root);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    // Writes `text` as the file of `resourcePath` and returns the file's path.
    std::string Write(const std::string& resourcePath, const std::string& text) const {
        const std::filesystem::path file = _root / (resourcePath + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file.string();
    }
    const std::filesystem::path& Root() const { return _root; }

private:
    static int& Serial() {
        static int serial = 0;
        return serial;
    }
    std::filesystem::path _root;
    std::filesystem::path _previous;
};

// Mutes the console and captures the log while it lives.
class QuietLog {
public:
    QuietLog() { engine::SetLogToStderr(false); }
    ~QuietLog() { engine::SetLogToStderr(true); }
    engine::LogCapture capture;
};

}  // namespace content_test
