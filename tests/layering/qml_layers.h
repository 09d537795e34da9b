#pragma once

#include "include_layers.h"

#include <QHash>
#include <QList>
#include <QString>

// The QML side of the layers. A QML or JS file under app/ (or host/) sits in the layer of its
// folder; a type sits in the layer of the folder of its QML file or of the C++ header that
// registers it (QML_ELEMENT, QML_NAMED_ELEMENT). A file may import, load by a relative path and
// name only what sits in its own layer or below it. The features may use each other, but no two
// feature folders both ways.
namespace QmlLayers {

using IncludeLayers::Layer;

// Where a QML type name is defined.
struct TypeDef {
    QString file; // relative to the root
    int line = 0;
    Layer layer;
};

// Every QML type name that app/ defines, with each place that defines it.
QHash<QString, QList<TypeDef>> types(const QString &root);

// The layer of a QML module of the App library, by its URI ("App.common.widgets"); none for a
// module that is not the App library's (QtQuick).
std::optional<Layer> moduleLayer(const QString &uri);

struct Violation {
    QString file; // relative to the root
    int line = 0;
    QString name; // the type, module or script path, as written
    QString target; // where it is defined, relative to the root
    Layer from;
    Layer to;

    // "app/feature/a/X.qml:12: feature uses QZRouter of app/shell/router/qz_router.h (shell)"
    QString text() const;
};

// Every upward reference in the QML and JS files under <root>/app and <root>/host: an import of
// a higher layer's module, a script or folder imported by a relative path from a higher layer, a
// name of a higher layer's type. Comments and string literals are not read.
QList<Violation> scan(const QString &root);

// One reference from one feature folder into another ("feature/comment" names a type of, or
// includes a header of, "feature/subject").
struct Place {
    QString file;
    int line = 0;
    QString name; // the type or the header, as written
    QString text() const { return QStringLiteral("%1:%2 %3").arg(file).arg(line).arg(name); }
};

struct Cycle {
    QString a; // "feature/comment"
    QString b; // "feature/subject"; a < b
    Place aToB;
    Place bToA;

    QString text() const;
};

// The pairs of feature folders that use each other (QML types, relative script imports, C++
// includes), with the first place of each direction.
QList<Cycle> featureCycles(const QString &root);

// The known exceptions, one a line: "<file>:<line> <name>" for an upward reference and
// "cycle <folder> <folder>" for a cycle; '#' starts a comment. An upward reference is matched by
// its file and name (the line is where it was when listed, so that edits above it do not break the
// match).
struct Exceptions {
    struct Use {
        QString file;
        int line = 0;
        QString name;
        int entryLine = 0; // in the exceptions file
    };
    struct Pair {
        QString a;
        QString b;
        int entryLine = 0;
    };
    QList<Use> uses;
    QList<Pair> cycles;
    QStringList errors; // lines that are neither

    static Exceptions parse(const QString &text);
};

// What the tree's check reports: the violations and cycles no exception covers, and the
// exceptions that match nothing any more (to be deleted once the place is fixed).
QStringList check(const QString &root, const Exceptions &exceptions);

} // namespace QmlLayers
