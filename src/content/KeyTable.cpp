/*
 * Turns the JSON key table into a list of key and command pairs, stopping with a ContentError at
 * the first bad entry.
 */
#include "content/KeyTable.h"

#include <fmt/format.h>

#include "platform/engine/ContentReader.h"

namespace aero::content {

KeyShortcuts loadKeyShortcuts(const std::filesystem::path& file) {
    const std::string where = file.string();
    const nlohmann::json j = readJsonFile(file);
    const ContentReader r(j, where);
    r.onlyKeys({"shortcuts"});
    const nlohmann::json& table = r.member("shortcuts");
    if (!table.is_object()) r.fail("shortcuts", "expected an object");
    // This second reader covers the inner object, so a faulty command is reported under
    // "shortcuts" rather than at the file's top level.
    const ContentReader entries(table, where + ": shortcuts");
    KeyShortcuts keys;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (std::string problem = shortcutKeyProblem(it.key()); !problem.empty())
            throw ContentError(fmt::format("{}: shortcuts: {}", where, problem));
        keys.push_back({it.key(), entries.nonEmptyText(it.key())});
    }
    return keys;
}

}  // namespace aero::content
