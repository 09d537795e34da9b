/*
 * Finds references between QML, JS and C++ files that point up the layers or tie two feature
 * folders together both ways, and holds them against a list of known exceptions. types maps type
 * names to the places that define them; scan and featureCycles each build that map, then pull
 * imports and type names out of the text of each file with regular expressions. check runs both,
 * drops what an entry from Exceptions::parse covers and adds the entries that covered nothing. No
 * QML engine is involved, so names are matched by spelling alone.
 */
#include "qml_layers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>

namespace QmlLayers {

namespace {

QStringList filesUnder(const QDir &root, const QStringList &tops, const QStringList &patterns)
{
    QStringList files;
    for (const QString &top : tops) {
        QDirIterator it(root.filePath(top), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << root.relativeFilePath(it.next());
        }
    }
    // Sorted over all tops together: the order of the violations, and which place counts as the
    // first one in featureCycles, both follow from it.
    files.sort();
    return files;
}

QString readText(const QDir &root, const QString &file)
{
    QFile f(root.filePath(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// The text with comments and the contents of string literals blanked out, line breaks kept, so
// that what is left are the names the code uses, at their lines.
QString codeOnly(const QString &text)
{
    // Characters are overwritten in place and none is removed, so an offset or line number in the
    // result is the same as in the input.
    QString out = text;
    const qsizetype n = out.size();
    qsizetype i = 0;
    auto blank = [&out](qsizetype from, qsizetype to) {
        for (qsizetype k = from; k < to; ++k) {
            if (out[k] != QLatin1Char('\n')) {
                out[k] = QLatin1Char(' ');
            }
        }
    };
    while (i < n) {
        const QChar c = out[i];
        if (c == QLatin1Char('/') && i + 1 < n && out[i + 1] == QLatin1Char('/')) {
            qsizetype end = out.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('/') && i + 1 < n && out[i + 1] == QLatin1Char('*')) {
            // The search begins after the opening mark, so that its star cannot also serve as the
            // closing one. Without an end the comment runs to the end of the text.
            qsizetype end = out.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n && out[j] != c) {
                // A backslash takes the next character with it: in "a\"b" the middle quote is
                // stepped over and the last one ends the string.
                if (out[j] == QLatin1Char('\\')) {
                    ++j;
                } else if (c != QLatin1Char('`') && out[j] == QLatin1Char('\n')) {
                    break;
                }
                ++j;
            }
            // j can be n + 1 when the text ends in a backslash inside a string, hence the min. The
            // quotes themselves stay.
            blank(i + 1, std::min(j, n));
            // Goes past the closing quote, which would otherwise open a new string and swap code
            // and text from there on.
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// "app/feature/comment/list/x.qml" → "feature/comment"; empty outside the feature folders.
QString featureFolder(const QString &file)
{
    // The slash after the folder name is required: app/feature/x.qml has no folder and gives an
    // empty result, and so does app/feature/comment until the caller adds a slash.
    static const QRegularExpression folder(QStringLiteral(R"(^app/(feature/[^/]+)/)"));
    const auto m = folder.match(file);
    return m.hasMatch() ? m.captured(1) : QString();
}

// One name or path found in a file. importsOf fills in target and layer; typeUsesOf leaves them
// empty, because which definition a name reaches depends on the file that uses it.
struct Reference {
    int line = 0;
    QString name;
    QString target; // a file of the tree
    std::optional<Layer> layer;
};

// The imports of one QML or JS file: App modules by URI, scripts and folders by relative path.
QList<Reference> importsOf(const QDir &root, const QString &file, const QString &text)
{
    static const QRegularExpression moduleImport(QStringLiteral(R"(^\s*\.?import\s+([A-Za-z_][\w.]*))"));
    static const QRegularExpression pathImport(QStringLiteral(R"re(^\s*\.?import\s+"([^"]+)")re"));
    QList<Reference> found;
    // Works on the raw text, since codeOnly would blank the quoted paths. An import behind a
    // line-comment mark fails the patterns, which allow just blanks and the dot of a JS .import
    // before the word.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (const auto m = moduleImport.match(lines[i]); m.hasMatch()) {
            const QString uri = m.captured(1);
            if (const auto layer = moduleLayer(uri)) {
                QString dir = uri;
                dir.replace(QLatin1Char('.'), QLatin1Char('/'));
                dir.replace(QRegularExpression(QStringLiteral("^App/?")), QStringLiteral("app/"));
                found.append({ i + 1, uri, dir, layer });
            }
        } else if (const auto p = pathImport.match(lines[i]); p.hasMatch()) {
            const QString written = p.captured(1);
            if (written.contains(QLatin1Char(':'))) {
                continue; // qrc: or an absolute URL: not a path of the tree
            }
            const QString target = QDir::cleanPath(QFileInfo(file).path() + QLatin1Char('/') + written);
            if (QFileInfo::exists(root.filePath(target))) {
                // layerOf compares prefixes that end in a slash, so an imported folder such as
                // app/shell needs one added to match; on a file path the extra slash changes
                // nothing.
                found.append({ i + 1, written, target, IncludeLayers::layerOf(target + QLatin1Char('/')) });
            }
        }
    }
    return found;
}

// The names of defined types that a file's code uses, each at its first line.
QList<Reference> typeUsesOf(const QString &text, const QHash<QString, QList<TypeDef>> &defs)
{
    // A name not reached through an object, or an attached type reached through one ("root.Shown.shown").
    static const QRegularExpression name(
        QStringLiteral(R"((?<![\w.$])([A-Z][A-Za-z0-9_]*)|(?<=\.)([A-Z][A-Za-z0-9_]*)(?=\.))"));
    static const QRegularExpression importLine(QStringLiteral(R"(^\s*\.?(import|pragma)\b)"));
    QList<Reference> found;
    QSet<QString> seen;
    const QStringList lines = codeOnly(text).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (importLine.match(lines[i]).hasMatch()) {
            continue;
        }
        auto it = name.globalMatch(lines[i]);
        while (it.hasNext()) {
            const auto match = it.next();
            // In "Card {" the name fills the first group, in "parent.ShellShown.shown" the second.
            // ShellBar in "parent.ShellBar" fits neither, as no dot follows, and is read as a
            // plain property.
            const QString used = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            if (!defs.contains(used) || seen.contains(used)) {
                continue;
            }
            seen.insert(used);
            found.append({ i + 1, used, {}, {} });
        }
    }
    return found;
}

// The definition a use from `layer` reaches: its own layer's or a lower one's when there is one,
// otherwise the lowest of the higher ones.
const TypeDef *reached(const QList<TypeDef> &defs, Layer layer)
{
    // With definitions in widgets (4) and shell (6), a use from services (3) finds none low enough
    // and gets widgets as the lower of the two; a use from feature (5) gets widgets directly. When
    // several are low enough, the first in the list wins. The result points into defs and is null
    // for an empty list.
    const TypeDef *best = nullptr;
    for (const TypeDef &def : defs) {
        if (int(def.layer) <= int(layer)) {
            return &def;
        }
        if (!best || int(def.layer) < int(best->layer)) {
            best = &def;
        }
    }
    return best;
}

const QStringList kQmlFiles = { QStringLiteral("*.qml"), QStringLiteral("*.js"), QStringLiteral("*.mjs") };
const QStringList kTops = { QStringLiteral("app"), QStringLiteral("host") };

} // namespace

std::optional<Layer> moduleLayer(const QString &uri)
{
    if (uri == QLatin1String("App.common")) {
        return Layer::services;
    }
    if (uri == QLatin1String("App.common.widgets")) {
        return Layer::widgets;
    }
    if (uri == QLatin1String("App.feature") || uri == QLatin1String("AppWeb")) {
        return Layer::feature;
    }
    // App itself holds the assets and shaders, and links every layer: only the shell may name it.
    if (uri == QLatin1String("App.shell") || uri == QLatin1String("App")) {
        return Layer::shell;
    }
    return std::nullopt;
}

QHash<QString, QList<TypeDef>> types(const QString &rootPath)
{
    const QDir root(rootPath);
    // QML files are entered first and headers after them, each in path order, which is the order
    // in which reached goes through a name's definitions.
    QHash<QString, QList<TypeDef>> defs;
    for (const QString &file : filesUnder(root, { QStringLiteral("app") }, { QStringLiteral("*.qml") })) {
        const QString name = QFileInfo(file).completeBaseName();
        const auto layer = IncludeLayers::layerOf(file);
        if (layer && !name.isEmpty() && name[0].isUpper()) {
            defs[name].append({ file, 1, *layer });
        }
    }
    // The ban on a semicolon after the name keeps forward declarations out, so "class Foo;" does
    // not become the current class. An upper-case export macro in front of the name is stepped
    // over.
    static const QRegularExpression classLine(
        QStringLiteral(R"(^\s*(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?(\w+)\b[^;]*$)"));
    static const QRegularExpression named(QStringLiteral(R"(\bQML_NAMED_ELEMENT\((\w+)\))"));
    static const QRegularExpression element(QStringLiteral(R"(\bQML_ELEMENT\b)"));
    for (const QString &file : filesUnder(root, { QStringLiteral("app") }, { QStringLiteral("*.h") })) {
        const auto layer = IncludeLayers::layerOf(file);
        if (!layer) {
            continue;
        }
        const QStringList lines = readText(root, file).split(QLatin1Char('\n'));
        // QML_ELEMENT carries no name of its own, so it is credited to the last class or struct
        // head seen above it; before the first one it is ignored.
        QString currentClass;
        for (int i = 0; i < lines.size(); ++i) {
            if (const auto c = classLine.match(lines[i]); c.hasMatch()) {
                currentClass = c.captured(1);
            }
            if (const auto m = named.match(lines[i]); m.hasMatch()) {
                defs[m.captured(1)].append({ file, i + 1, *layer });
            } else if (element.match(lines[i]).hasMatch() && !currentClass.isEmpty()) {
                defs[currentClass].append({ file, i + 1, *layer });
            }
        }
    }
    return defs;
}

QString Violation::text() const
{
    return QStringLiteral("%1:%2: %3 uses %4 of %5 (%6); QML points down only: shell → feature → "
                          "common/widgets → common")
        .arg(file)
        .arg(line)
        .arg(IncludeLayers::layerName(from), name, target, IncludeLayers::layerName(to));
}

QList<Violation> scan(const QString &rootPath)
{
    const QDir root(rootPath);
    const auto defs = types(rootPath);
    QList<Violation> found;
    for (const QString &file : filesUnder(root, kTops, kQmlFiles)) {
        const auto from = IncludeLayers::layerOf(file);
        if (!from) {
            continue;
        }
        const QString text = readText(root, file);
        for (const Reference &ref : importsOf(root, file, text)) {
            if (ref.layer && int(*ref.layer) > int(*from)) {
                found.append({ file, ref.line, ref.name, ref.target, *from, *ref.layer });
            }
        }
        for (const Reference &use : typeUsesOf(text, defs)) {
            // value returns a copy that shares its data with defs, so def stays valid after that
            // copy is gone, as long as defs is left unchanged.
            const TypeDef *def = reached(defs.value(use.name), *from);
            if (def && int(def->layer) > int(*from)) {
                found.append({ file, use.line, use.name, def->file, *from, def->layer });
            }
        }
    }
    return found;
}

QString Cycle::text() const
{
    return QStringLiteral("%1 and %2 use each other: %3 (%1 → %2) and %4 (%2 → %1)")
        .arg(a, b, aToB.text(), bToA.text());
}

QList<Cycle> featureCycles(const QString &rootPath)
{
    const QDir root(rootPath);
    const auto defs = types(rootPath);
    // The first place of each direction between two feature folders, in file order.
    std::map<std::pair<QString, QString>, Place> edges;
    auto addEdge = [&edges](const QString &from, const QString &to, const Place &place) {
        if (!from.isEmpty() && !to.isEmpty() && from != to) {
            edges.try_emplace({ from, to }, place);
        }
    };
    for (const QString &file : filesUnder(root, { QStringLiteral("app/feature") }, kQmlFiles)) {
        const QString from = featureFolder(file);
        const QString text = readText(root, file);
        for (const Reference &ref : importsOf(root, file, text)) {
            // A module import such as App.feature arrives here as app/feature/, which holds no
            // folder name, so addEdge drops it. An imported folder needs the added slash for
            // featureFolder to match.
            addEdge(from, featureFolder(ref.target + QLatin1Char('/')), { file, ref.line, ref.name });
        }
        for (const Reference &use : typeUsesOf(text, defs)) {
            const QList<TypeDef> candidates = defs.value(use.name);
            // A name defined in the file's own folder is its own; otherwise the one definition.
            const bool own = std::any_of(candidates.begin(), candidates.end(),
                [&from](const TypeDef &def) { return featureFolder(def.file) == from; });
            // A name with several definitions, all in other folders, is ambiguous and makes no
            // edge.
            if (!own && candidates.size() == 1) {
                addEdge(from, featureFolder(candidates.first().file), { file, use.line, use.name });
            }
        }
    }
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    for (const QString &file :
        filesUnder(root, { QStringLiteral("app/feature") }, { QStringLiteral("*.h"), QStringLiteral("*.cpp") })) {
        const QString from = featureFolder(file);
        const QStringList lines = readText(root, file).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            const auto m = include.match(lines[i]);
            if (!m.hasMatch()) {
                continue;
            }
            if (const auto target = IncludeLayers::resolve(root, file, m.captured(1))) {
                addEdge(from, featureFolder(*target), { file, i + 1, m.captured(1) });
            }
        }
    }
    QList<Cycle> cycles;
    for (const auto &[key, place] : edges) {
        const auto &[from, to] = key;
        // Each direction has its own key, (comment, subject) and (subject, comment). Taking the
        // pair from its smaller key alone reports it once and gives the order a < b that
        // Exceptions::parse sets up too.
        if (from < to) {
            const auto back = edges.find({ to, from });
            if (back != edges.end()) {
                cycles.append({ from, to, place, back->second });
            }
        }
    }
    return cycles;
}

Exceptions Exceptions::parse(const QString &text)
{
    static const QRegularExpression use(QStringLiteral(R"(^(\S+):(\d+)\s+(\S+)$)"));
    static const QRegularExpression cycle(QStringLiteral(R"(^cycle\s+(\S+)\s+(\S+)$)"));
    Exceptions result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (const auto c = cycle.match(line); c.hasMatch()) {
            // Put in order, so that "cycle feature/subject feature/comment" matches the Cycle
            // whose a is feature/comment.
            const QString a = std::min(c.captured(1), c.captured(2));
            const QString b = std::max(c.captured(1), c.captured(2));
            result.cycles.append({ a, b, i + 1 });
        } else if (const auto u = use.match(line); u.hasMatch()) {
            result.uses.append({ u.captured(1), u.captured(2).toInt(), u.captured(3), i + 1 });
        } else {
            result.errors << QStringLiteral("exceptions line %1 is neither \"<file>:<line> <name>\" nor "
                                            "\"cycle <folder> <folder>\": %2")
                                 .arg(i + 1)
                                 .arg(lines[i]);
        }
    }
    return result;
}

QStringList check(const QString &root, const Exceptions &exceptions)
{
    QStringList problems = exceptions.errors;
    // Holds the entry lines of uses and cycles together. That works because parse makes at most
    // one entry from a line, so a line number stands for one entry.
    QSet<int> used;
    for (const Violation &v : scan(root)) {
        // One entry covers each violation with its file and name. find_if stops at the first, so a
        // second entry for the same file and name is never marked as used and is reported below as
        // matching nothing.
        const auto match = std::find_if(exceptions.uses.begin(), exceptions.uses.end(),
            [&v](const Exceptions::Use &e) { return e.file == v.file && e.name == v.name; });
        if (match == exceptions.uses.end()) {
            problems << v.text();
        } else {
            used.insert(match->entryLine);
        }
    }
    for (const Cycle &c : featureCycles(root)) {
        const auto match = std::find_if(exceptions.cycles.begin(), exceptions.cycles.end(),
            [&c](const Exceptions::Pair &e) { return e.a == c.a && e.b == c.b; });
        if (match == exceptions.cycles.end()) {
            problems << c.text();
        } else {
            used.insert(match->entryLine);
        }
    }
    for (const Exceptions::Use &e : exceptions.uses) {
        if (!used.contains(e.entryLine)) {
            problems << QStringLiteral("exceptions line %1 (%2:%3 %4) matches nothing any more: delete it")
                            .arg(e.entryLine)
                            .arg(e.file)
                            .arg(e.line)
                            .arg(e.name);
        }
    }
    for (const Exceptions::Pair &e : exceptions.cycles) {
        if (!used.contains(e.entryLine)) {
            problems << QStringLiteral("exceptions line %1 (cycle %2 %3) matches nothing any more: delete it")
                            .arg(e.entryLine)
                            .arg(e.a, e.b);
        }
    }
    return problems;
}

} // namespace QmlLayers
