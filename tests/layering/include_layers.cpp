/*
 * Checks the quoted includes of a C++ source tree against a fixed order of layers. scan walks the
 * .h and .cpp files under app and host, takes each include line, has resolve turn it into a file
 * of the tree and has layerOf give the rank of both ends by path prefix. An include whose target
 * ranks above the file it stands in becomes a Violation, which can write itself as one line of a
 * report. No results are kept between calls.
 */
#include "include_layers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace IncludeLayers {

QString layerName(Layer layer)
{
    switch (layer) {
    case Layer::ground:
        return QStringLiteral("common/utils and common/platform");
    case Layer::model:
        return QStringLiteral("model");
    case Layer::services:
        return QStringLiteral("common services");
    case Layer::widgets:
        return QStringLiteral("common/widgets");
    case Layer::feature:
        return QStringLiteral("feature");
    case Layer::shell:
        return QStringLiteral("shell");
    case Layer::host:
        return QStringLiteral("host");
    }
    return {};
}

std::optional<Layer> layerOf(const QString &path)
{
    if (path.startsWith(QLatin1String("host/"))) {
        return Layer::host;
    }
    if (path.startsWith(QLatin1String("app/shell/"))) {
        return Layer::shell;
    }
    if (path.startsWith(QLatin1String("app/feature/"))) {
        return Layer::feature;
    }
    if (path.startsWith(QLatin1String("app/common/widgets/"))) {
        return Layer::widgets;
    }
    if (path.startsWith(QLatin1String("app/common/utils/")) || path.startsWith(QLatin1String("app/common/platform/"))) {
        return Layer::ground;
    }
    // The narrower app/common/ folders must be tested before this prefix: asked first, it would
    // claim app/common/widgets/small/y.h as services (3) instead of widgets (4).
    if (path.startsWith(QLatin1String("app/common/"))) {
        return Layer::services;
    }
    if (path.startsWith(QLatin1String("app/model/"))) {
        return Layer::model;
    }
    return std::nullopt;
}

QString Violation::text() const
{
    return QStringLiteral("%1:%2: %3 include %4 (%5); includes point down only: host → shell → feature → "
                          "common/widgets → common services → model → common/utils, common/platform")
        .arg(file)
        .arg(line)
        .arg(layerName(from), target, layerName(to));
}

std::optional<QString> resolve(const QDir &root, const QString &includer, const QString &included)
{
    const QStringList candidates = {
        QFileInfo(includer).path() + QLatin1Char('/') + included,
        QStringLiteral("app/") + included,
        QStringLiteral("host/") + included,
    };
    for (const QString &candidate : candidates) {
        const QString clean = QDir::cleanPath(candidate);
        if (QFileInfo(root.filePath(clean)).isFile()) {
            return clean;
        }
    }
    return std::nullopt;
}

QList<Violation> scan(const QString &rootPath)
{
    // The line must begin with the directive, blanks aside, so an include behind a line-comment
    // mark is passed over; angle brackets do not match either.
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    const QDir root(rootPath);
    QList<Violation> found;
    for (const char *top : { "app", "host" }) {
        QDirIterator it(root.filePath(QString::fromLatin1(top)), { QStringLiteral("*.h"), QStringLiteral("*.cpp") },
            QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext()) {
            files << root.relativeFilePath(it.next());
        }
        // QDirIterator promises no order; sorting keeps the report the same from run to run, app
        // before host.
        files.sort();
        for (const QString &file : std::as_const(files)) {
            const auto from = layerOf(file);
            if (!from) {
                continue;
            }
            QFile source(root.filePath(file));
            if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
                continue;
            }
            QTextStream in(&source);
            int lineNumber = 0;
            while (!in.atEnd()) {
                const QString line = in.readLine();
                ++lineNumber;
                const auto match = include.match(line);
                if (!match.hasMatch()) {
                    continue;
                }
                const auto target = resolve(root, file, match.captured(1));
                if (!target) {
                    continue;
                }
                const auto to = layerOf(*target);
                // Layer values grow upwards and an equal rank passes: services (3) to services (3)
                // is allowed, services (3) to shell (6) is reported.
                if (to && int(*to) > int(*from)) {
                    found.append(Violation { file, lineNumber, match.captured(1), *target, *from, *to });
                }
            }
        }
    }
    return found;
}

} // namespace IncludeLayers
