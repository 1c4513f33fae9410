#include "content/KeyTable.h"

#include <fmt/format.h>

#include "content/ContentJson.h"

namespace aero::content {

KeyShortcuts loadKeyShortcuts(const std::filesystem::path& file) {
    const std::string where = file.string();
    const nlohmann::json j = readJsonFile(file);
    onlyKeys(j, {"shortcuts"}, where);
    const nlohmann::json& table = member(j, "shortcuts", where);
    if (!table.is_object()) throw ContentError(fmt::format("{}: \"shortcuts\": expected an object", where));
    KeyShortcuts keys;
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (std::string problem = shortcutKeyProblem(it.key()); !problem.empty())
            throw ContentError(fmt::format("{}: shortcuts: {}", where, problem));
        keys.push_back({it.key(), text(table, it.key(), where + ": shortcuts")});
    }
    return keys;
}

}  // namespace aero::content
