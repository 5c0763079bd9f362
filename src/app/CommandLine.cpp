/*
 * Turns the program's arguments into a Result with the help of CLI11. Parse registers the game's
 * options and the save, gallery and report subcommands through the Describe functions, which bind
 * them to structs that Parse owns, and then runs the parser. Numbers and the endpoint arrive as
 * text and pass through the To helpers, which throw a CLI11 error on a bad value. Parse catches
 * that along with the parser's own errors and answers with an exit code and a message.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "analytics/AnalyticsSettings.h"

namespace {

// The whole of `text` read as a decimal T, or nothing (also when it does not fit in a T).
template <class T>
std::optional<T> ReadDecimal(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Without the check on stop, "12x" would be read as 12.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Checks the shape only. ReadDecimal gives nothing both for text that is no number and for one too
// large, and this tells the two apart for the message.
bool LooksLikeInteger(std::string_view text) {
    if (text.starts_with('-')) {
        text.remove_prefix(1);
    }
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// ValidationError derives from CLI::ParseError, so the handler in Parse catches it. Being
// noreturn, the function lets callers use the value after a failed check without another branch.
[[noreturn]] void Refuse(const std::string& flag, const std::string& text, const std::string& problem) {
    throw CLI::ValidationError(flag, "value \"" + text + "\" " + problem);
}

int ToIntegerIn(const std::string& flag, const std::string& text, int min, int max) {
    if (!LooksLikeInteger(text)) {
        Refuse(flag, text, "is not an integer");
    }
    const auto value = ReadDecimal<int>(text);
    // "99999999999" has the shape of an integer but does not fit in an int, so it is reported as
    // out of range, like a 0 where min is 1.
    if (!value || *value < min || *value > max) {
        Refuse(flag, text, "is not in [" + std::to_string(min) + ", " + std::to_string(max) + "]");
    }
    return *value;
}

double ToPositiveSeconds(const std::string& flag, const std::string& text) {
    const auto value = ReadDecimal<double>(text);
    // from_chars also reads "inf" and "nan" as a double, which would pass or slip by a plain
    // comparison with 0.
    if (!value || !std::isfinite(*value)) {
        Refuse(flag, text, "is not a finite number");
    }
    if (*value <= 0.0) {
        Refuse(flag, text, "is not greater than 0");
    }
    return *value;
}

std::uint64_t ToSeed(const std::string& flag, const std::string& text) {
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused instead of wrapping
    // round to the largest seed.
    const auto value = ReadDecimal<std::uint64_t>(text);
    if (!value) {
        Refuse(flag, text, "is not an unsigned 64-bit integer");
    }
    return *value;
}

// "none", or a URL the analytics client may send to: https anywhere, plain http to this machine only.
std::string ToEndpoint(const std::string& flag, const std::string& text) {
    if (text == "none") {
        return {};
    }
    // An empty result is what "none" gives, so an empty argument is refused rather than silently
    // meaning the same.
    if (text.empty()) {
        Refuse(flag, text, "is no URL; \"none\" sends nothing");
    }
    if (const std::string problem = Ostravine::Analytics::AnalyticsSettings::EndpointProblem(text);
        !problem.empty()) {
        Refuse(flag, text, "is refused: " + problem);
    }
    return text;
}

// The callbacks registered here write to options during the parse, after this function has
// returned, so options must live until then.
void DescribeOptions(CLI::App& app, RunOptions& options) {
    // Later use from the callbacks is fine: a constexpr passed by value is read as a constant and
    // not captured by reference.
    constexpr int kMaxInt = std::numeric_limits<int>::max();
    app.add_flag("--headless", options.headless, "Run without a window, on an exactly stepped clock");
    // The option is kept so that --frames can exclude it; giving both is a parse error.
    auto* seconds =
        app.add_option_function<std::string>(
               "--seconds",
               [&](const std::string& text) { options.seconds = ToPositiveSeconds("--seconds", text); },
               "Run S seconds of game clock, then quit")
            ->type_name("S");
    app.add_option_function<std::string>(
           "--frames",
           [&](const std::string& text) { options.frames = ToIntegerIn("--frames", text, 1, kMaxInt); },
           "Run N frames, then quit")
        ->type_name("N")
        ->excludes(seconds);
    app.add_option_function<std::string>(
           "--seed", [&](const std::string& text) { options.seed = ToSeed("--seed", text); },
           "Seed of the randomness (unsigned 64-bit); a fresh one is logged when absent")
        ->type_name("N");
    app.add_option("--data-dir", options.dataDir,
                   "Folder of saves and log (default: $XDG_DATA_HOME/nightfarm or ~/.local/share/nightfarm)")
        ->type_name("DIR");
    app.add_option_function<std::string>(
           "--fps", [&](const std::string& text) { options.fps = ToIntegerIn("--fps", text, 1, 1000); },
           "Frames per second, 1 to 1000 (default 60)")
        ->type_name("N");
    app.add_option("--assets", options.assetsDir,
                   "Folder of the game's content (default: the installed one beside the executable, else the "
                   "build's)")
        ->type_name("DIR");
    app.add_option("--input", options.inputFile,
                   "Play the touches and key releases of FILE, one a line: \"TIME down|move|up FINGER X Y\", "
                   "\"TIME cancel FINGER\" or \"TIME key NAME\" (the README has the whole format)")
        ->type_name("FILE");
    app.add_flag("--autoplay", options.autoplay,
                 "Let the game's own bot play, from wherever the save stands, through touches as a finger "
                 "would; it logs each goal and ends the run with exit code 1 when it gets stuck");
    app.add_option(
           "--record", options.recordFile,
           "Write the run's touches and key releases to FILE as an input file: --input FILE plays the "
           "same run again (headless, same --seed and --fps)")
        ->type_name("FILE");
    app.add_option("--frame-hashes", options.frameHashesFile,
                   "Write a digest of the world after every frame to FILE, one line each: \"FRAME HEX\"")
        ->type_name("FILE");
    app.add_option(
           "--screenshot", options.screenshot,
           "Write the last frame as a PNG picture to FILE (offscreen with --headless or with no display)")
        ->type_name("FILE");
    app.add_option_function<std::vector<std::string>>(
           "--screenshot-every",
           [&](const std::vector<std::string>& values) {
               // The expected(2) below guarantees both elements. "--screenshot-every 30 shots"
               // gives 30 here and "shots" as the folder.
               options.screenshotEvery = ToIntegerIn("--screenshot-every", values[0], 1, kMaxInt);
               options.screenshotDir = values[1];
           },
           "Write every Nth frame as DIR/frame-<frame>.png (DIR is created if missing)")
        ->expected(2)
        ->type_name("N DIR");
    app.add_flag("--gles", options.gles,
                 "Draw through OpenGL ES 3.0, the phone's GL, in place of desktop OpenGL 3.3 (in a window or "
                 "offscreen)");
    app.add_option_function<std::string>(
           "--analytics-endpoint",
           [&](const std::string& text) {
               options.analyticsEndpoint = ToEndpoint("--analytics-endpoint", text);
           },
           "Send analytics to URL (https, or http to this machine), or \"none\" to keep them on disk only "
           "(default: the analytics settings' endpoint)")
        ->type_name("URL|none");
}

// A store file name is a plain name in the data directory, never a path out of it.
std::string PlainFileName(const std::string& name) {
    // CLI11 takes an empty return as a pass and other text as the error. "SaveData" passes, while
    // "..", "a/b" and an empty name do not.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
        return "\"" + name + "\" is not a file name in the data directory";
    }
    return {};
}

// One verb of save: the word typed, the value it selects and its help text.
struct SaveVerb {
    const char* name;
    SaveCommand::Verb verb;
    const char* description;
};

void DescribeSaveCommand(CLI::App& app, SaveCommand& command) {
    static constexpr SaveVerb kVerbs[] = {
        {"verify", SaveCommand::Verb::Verify, "Check the save file against its digest"},
        {"dump", SaveCommand::Verb::Dump, "Print the whole file as indented JSON, every value decoded"},
        {"get", SaveCommand::Verb::Get, "Print the JSON text stored under KEY"},
        {"set", SaveCommand::Verb::Set, "Store JSONTEXT under KEY and sign the file again"},
        {"remove", SaveCommand::Verb::Remove, "Remove KEY and sign the file again"},
        {"wipe", SaveCommand::Verb::Wipe, "Remove every key"},
    };
    CLI::App* save = app.add_subcommand("save", "Inspect or edit a save file through the game's own store");
    // Makes exactly one verb necessary; when it is missing, the parse fails and VerbMistake words
    // the message.
    save->require_subcommand(1);
    save->add_option("--data-dir", command.dataDir, "Folder of the save files (default: the game's)")
        ->type_name("DIR");
    save->add_option("--file", command.file, "Store file name (default SaveData)")
        ->type_name("NAME")
        ->check(PlainFileName);
    save->add_flag("--force", command.force,
                   "set, remove: edit a file changed outside the game all the same, and sign it again");
    for (const SaveVerb& each : kVerbs) {
        CLI::App* verb = save->add_subcommand(each.name, each.description);
        // Hands options the verb does not know up to save, so "save dump --file Other" works as
        // well as "save --file Other dump".
        verb->fallthrough();
        // Runs only for the verb that was given, which is how command learns which one it was.
        verb->callback([&command, value = each.verb] { command.verb = value; });
        if (each.verb == SaveCommand::Verb::Get || each.verb == SaveCommand::Verb::Set ||
            each.verb == SaveCommand::Verb::Remove) {
            verb->add_option("KEY", command.key, "The member's key")->required();
        }
        // Has to come after KEY, because positionals are filled in the order they are added: "save
        // set coins 5" stores "coins" as the key and "5" as the JSON text.
        if (each.verb == SaveCommand::Verb::Set) {
            verb->add_option("JSONTEXT", command.jsonText, "The value as JSON text")->required();
        }
    }
}

void DescribeGalleryCommand(CLI::App& app, GalleryCommand& command) {
    CLI::App* gallery = app.add_subcommand(
        "gallery",
        "Draw every model, each character in each of its states and every building open and closed "
        "on one contact sheet with their names, offscreen");
    gallery->add_option("OUT", command.out, "The PNG file to write")->required()->type_name("OUT.png");
    gallery->add_flag("--gles", command.gles, "Draw through OpenGL ES 3.0, the phone's GL");
}

// Its --seed and --input share names with the game's own options but fill the ReportCommand:
// "report --seed 7" leaves options.seed alone, while "--seed 7 report" sets that one instead.
void DescribeReportCommand(CLI::App& app, ReportCommand& command) {
    CLI::App* report = app.add_subcommand(
        "report", "Play M game minutes headless and write per-second CSV files and plots to OUT_DIR");
    report
        ->add_option_function<std::string>(
            "--minutes",
            [&command](const std::string& text) { command.minutes = ToPositiveSeconds("--minutes", text); },
            "Game minutes to play (greater than 0)")
        ->type_name("M")
        ->required();
    report
        ->add_option_function<std::string>(
            "--seed", [&command](const std::string& text) { command.seed = ToSeed("--seed", text); },
            "Seed of the run (unsigned 64-bit); a fresh one is logged when absent")
        ->type_name("N");
    report->add_option("--input", command.inputFile, "Play the touches of FILE")->type_name("FILE");
    report->add_option("OUT_DIR", command.outDir, "Folder of the report (created if missing)")->required();
}

// A `save` without a known verb: the word it got instead, and the verbs there are.
std::optional<std::string> VerbMistake(CLI::App& app) {
    // CLI11 throws when no such subcommand is registered, so DescribeSaveCommand must have run on
    // this app.
    const CLI::App* save = app.get_subcommand("save");
    // If save was not given, or one of its verbs was recognised, the mistake lies elsewhere and
    // the parser's own message is used.
    if (!save->parsed() || !save->get_subcommands().empty()) {
        return std::nullopt;
    }
    std::string verbs;
    // The empty filter lists the registered verbs; without an argument the call returns only those
    // parsed.
    for (const CLI::App* verb : save->get_subcommands({})) {
        verbs += (verbs.empty() ? "" : ", ") + verb->get_name();
    }
    // Words that matched nothing: for "save show" the first is "show", which the message quotes.
    const std::vector<std::string> extras = save->remaining();
    return extras.empty() ? "nightfarm: save needs a verb: " + verbs
                          : "nightfarm: unknown save verb \"" + extras.front() + "\"; the verbs are " + verbs;
}

// Line breaks become spaces, so an error of several lines still prints as one.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return "nightfarm: " + text;
}

}  // namespace

CommandLine::Result CommandLine::Parse(int argc, const char* const* argv) {
    Result result;
    CLI::App app("Nightfarm: a one-finger vampire action game.", "nightfarm");
    DescribeOptions(app, result.options);
    // The command structs are filled apart from the result and copied in only if their subcommand
    // was given, so the result shows which one was asked for.
    SaveCommand save;
    DescribeSaveCommand(app, save);
    GalleryCommand gallery;
    DescribeGalleryCommand(app, gallery);
    ReportCommand report;
    DescribeReportCommand(app, report);
    try {
        app.parse(argc, argv);
        // Reached only when the parse did not throw, so neither a help request nor an error sets
        // it. After an error, options may already hold some values.
        result.run = true;
        if (app.got_subcommand("save")) {
            result.save = save;
        }
        if (app.got_subcommand("gallery")) {
            result.gallery = gallery;
        }
        if (app.got_subcommand("report")) {
            result.report = report;
        }
    } catch (const CLI::CallForHelp&) {
        // CallForHelp is itself a ParseError, so this handler must stand before the general one,
        // or --help would end as a usage error.
        result.message = app.help();
    } catch (const CLI::ParseError& error) {
        result.exitCode = kUsageError;
        result.message = VerbMistake(app).value_or(OneLine(error.what()));
    }
    return result;
}
