#include "json_test_support.h"

#include "test_support.h"

#include <QFile>

namespace JsonTestSupport {

QStringList keysOf(const nlohmann::ordered_json &map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

nlohmann::ordered_json fixtureJson(const char *name)
{
    QFile file(TestSupport::dataDir() + QStringLiteral("/data/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    const auto json = nlohmann::ordered_json::parse(file.readAll().toStdString(), nullptr, false);
    if (json.is_discarded())
        qFatal("fixture %s is not JSON", name);
    return json;
}

} // namespace JsonTestSupport
