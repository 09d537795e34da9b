#pragma once

#include <QDir>
#include <QList>
#include <QString>
#include <optional>

// The layers of the source tree, top to bottom. A file may include files of its own layer and of
// the layers below it, never of one above:
//   host → shell → feature → common/widgets → common services → model → common/utils, common/platform
namespace IncludeLayers {

enum class Layer { ground = 1, model, services, widgets, feature, shell, host };

QString layerName(Layer layer);

// The layer of a file, by its path relative to the repository root ("app/common/net/x.h");
// none for files outside app/ and host/.
std::optional<Layer> layerOf(const QString &path);

struct Violation {
    QString file; // relative to the root
    int line = 0;
    QString included; // as written
    QString target; // the file it resolves to, relative to the root
    Layer from;
    Layer to;

    // "app/common/net/x.cpp:12: common services include app/shell/y.h (shell)"
    QString text() const;
};

// The file a quoted include names, relative to the root: next to the including file, then under
// app/, then under host/; none when it is in none of them (generated files, other trees).
std::optional<QString> resolve(const QDir &root, const QString &includer, const QString &included);

// Every `#include "..."` in the .h/.cpp files under <root>/app and <root>/host that resolves to a
// file of a higher layer. A quoted include is looked up next to the including file, then under
// app/, then under host/; what resolves to nothing there (generated files, other trees) is not
// checked.
QList<Violation> scan(const QString &root);

} // namespace IncludeLayers
