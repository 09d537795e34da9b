/*
 * Serves what a browser opens on the sample back end: item and topic pages, the service's own
 * pages, uploaded pictures and the site icon. A page starts as a file under the fixtures' "pages"
 * folder. Where it is a template, its placeholders in braces are filled with escaped fields of a
 * SampleState record, and the dark style goes in last. Files are read again for each request, so
 * an edited page shows on the next load. Uploaded pictures come from the state's memory instead.
 */
#include "page_routes.h"

#include "fake_backend.h"
#include "sample_state.h"

#include <QFile>
#include <QRegularExpression>

using Json = SampleState::Json;

namespace {
QByteArray readFile(const QString &path)
{
    // A missing file and an empty one look the same to the caller: the item, service page and icon
    // handlers test for empty bytes and then fall back or answer 404.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

FakeBackend::Reply html(QByteArray bytes, int status = 200)
{
    return FakeBackend::Reply { status, std::move(bytes), { { "Content-Type", "text/html; charset=utf-8" } }, 0,
        false };
}

FakeBackend::Reply notFound()
{
    return html("<!DOCTYPE html><html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>页面不存在</title></head>"
                "<body><p>页面不存在</p></body></html>",
        404);
}

QByteArray escaped(const Json &value)
{
    // Anything but a string gives empty bytes, so the placeholder simply disappears.
    // toHtmlEscaped() also turns double quotes into entities, which media() needs because it puts
    // the result inside src="...".
    return value.is_string() ? QString::fromStdString(value.get<std::string>()).toHtmlEscaped().toUtf8() : QByteArray();
}

// The service's pages follow the app's theme through "mode=dark".
QByteArray themed(QByteArray bytes, const FakeBackend::Received &request)
{
    if (request.queryValue(QStringLiteral("mode")) == QLatin1String("dark")) {
        // Placed right before "</head>" so that it follows the page's own head styles and wins
        // over rules of equal weight. A page without that tag stays as it is.
        bytes.replace("</head>", "<style>body{background:#121212;color:#E6E6E6}.meta{color:#8A8F99}</style></head>");
    }
    return bytes;
}

// An item's pictures, and a video's cover (no clip is kept in the tree), as its page shows them.
QByteArray media(const Json &item)
{
    QByteArray html;
    for (const Json &picture : item.value("images", Json::array())) {
        if (picture.is_object() && picture.contains("url")) {
            html += "<img src=\"" + escaped(picture["url"]) + "\" alt=\"\">";
        }
    }
    for (const Json &clip : item.value("videos", Json::array())) {
        // "coverUrl" wins whenever it is present, even when empty; "cover_url" is read only in its
        // absence. A clip that ends up without a cover gets no figure, rather than a broken image.
        const Json cover = clip.is_object() ? clip.value("coverUrl", clip.value("cover_url", Json(""))) : Json("");
        if (cover.is_string() && !cover.get_ref<const std::string &>().empty()) {
            html += "<figure class=\"video\"><img src=\"" + escaped(cover)
                + "\" alt=\"\"><figcaption>视频封面</figcaption></figure>";
        }
    }
    return html;
}

// Digits only: the path cannot name any other file.
bool isId(const QString &text)
{
    // Eighteen digits stay below the qint64 maximum of about 9.2e18, so toLongLong() on a matching
    // text cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,18}$"));
    return digits.match(text).hasMatch();
}
} // namespace

void installPageRoutes(FakeBackend &backend, const QString &fixtureDir)
{
    // The handlers keep plain pointers. The state belongs to a child object of the back end, so it
    // lives as long as the back end that runs them.
    SampleState *state = &SampleState::of(backend, fixtureDir);
    const QString pages = fixtureDir + QStringLiteral("/pages");
    FakeBackend *server = &backend;

    backend.routePrefix(
        QStringLiteral("GET"), QStringLiteral("/p/"), [state, pages, server](const FakeBackend::Received &request) {
            // "/p/" is three characters long: "/p/42" leaves "42".
            const QString id = request.path.mid(3);
            if (!isId(id) || !state->knowsFeed(id.toLongLong())) {
                return notFound();
            }
            // An item's own file wins and gets only "{base}" and the dark style; the other
            // placeholders are filled just for the shared template.
            QByteArray bytes = readFile(pages + QLatin1Char('/') + id + QStringLiteral(".html"));
            if (bytes.isEmpty()) {
                bytes = readFile(pages + QStringLiteral("/{id}.html"));
                const Json item = state->feedRecord(id.toLongLong());
                const Json title = item.value("title", Json(""));
                const Json text = item.value("text", Json(""));
                bytes.replace("{title}", escaped(title.get<std::string>().empty() ? text : title));
                bytes.replace("{text}", escaped(text));
                // Where the item comes from and the topic it is filed under, as the pages written
                // out in full name them.
                QStringList meta;
                // Blank parts are left out before joining, so no separator dangles: source "A" and
                // topic "B" give "A · B", while source "A" alone gives "A".
                for (const Json &part : { item.value("source", Json::object()).value("name", Json("")),
                         item.value("topic", Json::object()).value("title", Json("")) }) {
                    if (!escaped(part).isEmpty()) {
                        meta << QString::fromUtf8(escaped(part));
                    }
                }
                bytes.replace("{meta}", meta.join(QStringLiteral(" · ")).toUtf8());
                bytes.replace("{media}", media(item));
                bytes.replace("{id}", id.toLatin1());
            }
            bytes.replace("{base}", server->baseUrl().toLatin1());
            return html(themed(bytes, request));
        });

    backend.routePrefix(
        QStringLiteral("GET"), QStringLiteral("/tn-lumozol-h5/"), [state, pages](const FakeBackend::Received &request) {
            static const QRegularExpression topicPage(QStringLiteral("^/tn-lumozol-h5/topic/(\\d{1,18})$"));
            // Letters with at most one slash between them, and no dots, so the captured path stays
            // below pages/h5.
            static const QRegularExpression pagePath(QStringLiteral("^/tn-lumozol-h5/([a-zA-Z]+(/[a-zA-Z]+)?)$"));
            // The complaint page about an item has the item's id appended; it is the same page.
            static const QRegularExpression complaintPath(QStringLiteral("^/tn-lumozol-h5/complaint/\\d{1,18}$"));
            // pagePath takes no digits, so without this test a complaint address that ends in an
            // id would be answered as not found.
            if (complaintPath.match(request.path).hasMatch()) {
                return html(themed(readFile(pages + QStringLiteral("/h5/complaint.html")), request));
            }
            if (const QRegularExpressionMatch topic = topicPage.match(request.path); topic.hasMatch()) {
                const Json record = state->topicRecord(topic.captured(1).toLongLong());
                QByteArray bytes = readFile(pages + QStringLiteral("/h5/topic/{id}.html"));
                bytes.replace("{title}", escaped(record.value("title", Json(""))));
                bytes.replace("{description}", escaped(record.value("description", Json(""))));
                return html(themed(bytes, request));
            }
            const QRegularExpressionMatch page = pagePath.match(request.path);
            const QByteArray bytes = page.hasMatch()
                ? readFile(pages + QStringLiteral("/h5/") + page.captured(1) + QStringLiteral(".html"))
                : QByteArray();
            return bytes.isEmpty() ? notFound() : html(themed(bytes, request));
        });

    // A browser asks every site for its icon beside the page it opens.
    const QString icon = fixtureDir + QStringLiteral("/static/favicon.png");
    backend.route(QStringLiteral("GET"), QStringLiteral("/favicon.ico"), [icon](const FakeBackend::Received &) {
        const QByteArray bytes = readFile(icon);
        return bytes.isEmpty() ? FakeBackend::Reply::json("{}", 404)
                               : FakeBackend::Reply { 200, bytes, { { "Content-Type", "image/png" } }, 0, false };
    });

    backend.routePrefix(
        QStringLiteral("GET"), QStringLiteral("/upload/"), [state](const FakeBackend::Received &request) {
            // "/upload/" is eight characters long, so "/upload/1.png" looks up "1.png", a name
            // that receiveUpload() handed out. The pair holds the bytes and their content type.
            const auto picture = state->upload(request.path.mid(8));
            if (!picture) {
                return FakeBackend::Reply::json("{}", 404);
            }
            return FakeBackend::Reply { 200, picture->first, { { "Content-Type", picture->second } }, 0, false };
        });
}
