// Serves realistic replies of the back end on 127.0.0.1 so the client can be run without the
// real service: lumo_sample_backend [port] (default 18443). Fixtures: fixtures/<METHOD>/<path>.json
// of the checkout ($LUMO_SOURCE_DIR, else the one the build folder sits in).
// Certificates: $LUMO_SAMPLE_CERT_DIR, else the build folder's test certificates.
// LUMO_SAMPLE_LOG=1 prints a line per request received, with the list and page it asks for (never
// the token itself).
// LUMO_SAMPLE_UPGRADE=optional|compulsory answers the version check with a newer release.
#include "fake_backend.h"
#include "sample_backend.h"
#include "source_folder.h"
#include "upgrade_route.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const quint16 port = argc > 1 ? quint16(QString::fromLatin1(argv[1]).toUShort()) : quint16(18443);
    // run.sh hands over the user's own certificates (made at the first run, outside the tree).
    if (const QString certs = qEnvironmentVariable("LUMO_SAMPLE_CERT_DIR"); !certs.isEmpty()) {
        FakeBackend::setCertificateDir(certs);
    }
    FakeBackend backend;
    installSampleBackend(backend, SourceFolder::sampleFixtures());
    installUpgradeRoute(backend, qEnvironmentVariable("LUMO_SAMPLE_UPGRADE"));
    if (backend.start(port) == 0) {
        QTextStream(stderr) << "sample back end: port " << port << " is not free\n";
        return 1;
    }
    QTextStream(stdout) << "sample back end on " << backend.baseUrl() << Qt::endl;
    QTimer log;
    qsizetype logged = 0;
    if (qEnvironmentVariableIntValue("LUMO_SAMPLE_LOG") != 0) {
        QObject::connect(&log, &QTimer::timeout, [&backend, &logged] {
            for (; logged < backend.requests().size(); ++logged) {
                const FakeBackend::Received &r = backend.requests().at(logged);
                QTextStream out(stdout);
                // Pictures, pages, the page script and the analytics upload carry no signature by
                // design: "unsigned", not a failed check.
                const char *sig = backend.isUnsignedPath(r.path) ? "unsigned" : r.sigValid ? "ok" : "bad";
                out << r.method << ' ' << r.path << " auth=" << (r.hasHeader("Authorization") ? "yes" : "no")
                    << " uid=" << r.queryValue(QStringLiteral("uid")) << " sig=" << sig;
                // Which page of which list: enough to see a page asked twice or without its cursor.
                for (const auto &[key, value] : r.query) {
                    if (key == QLatin1String("topicId") || key == QLatin1String("cursor")
                        || key == QLatin1String("min_cursor") || key == QLatin1String("offset")) {
                        out << ' ' << key << '=' << value;
                    }
                }
                out << Qt::endl;
            }
        });
        log.start(50);
    }
    return app.exec();
}
