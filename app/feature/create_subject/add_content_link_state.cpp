/*
 * Takes a link from the field or the clipboard to the caller and back. start offers the
 * clipboard's content as a suggestion, and clickRecommend moves it into the field. done checks the
 * field, locks the sheet through `m_isIdle` and emits submitRequested; the caller has to answer
 * with finish, which is what unlocks it.
 */
#include "feature/create_subject/add_content_link_state.h"

#include "common/widgets/focus_detector/app_lifecycle.h"
#include "feature/create_subject/create_subject_hooks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

AddContentLinkDialogState::AddContentLinkDialogState(QObject *parent)
    : QObject(parent)
{
    m_recommendTimer.setSingleShot(true);
    connect(&m_recommendTimer, &QTimer::timeout, this, [this] {
        if (!m_recommendText.isEmpty()) {
            m_recommendText.clear();
            emit changed();
        }
    });
}

QString AddContentLinkDialogState::checkHttpRegExp(const QString &text)
{
    // Case-sensitive on purpose: the back end only accepts lower-case schemes. "[$-_]" is the
    // ASCII range from '$' to '_', so '#', '{', '|', '}', '~', white space and anything outside
    // ASCII end the address.
    static const QRegularExpression pattern(
        QStringLiteral(R"(http[s]?://(?:[a-zA-Z]|[0-9]|[$-_@.&+]|[!*(),]|(?:%[0-9a-fA-F][0-9a-fA-F]))+)"));
    // The search is not anchored, so words in front of the address are skipped.
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(0) : QString();
}

QString AddContentLinkDialogState::checkClipBoard(const QString &clipboard, bool isUrl)
{
    if (clipboard.isEmpty()) {
        return {};
    }
    return isUrl ? checkHttpRegExp(clipboard) : clipboard;
}

void AddContentLinkDialogState::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    m_enableState = !m_text.isEmpty();
    emit changed();
}

void AddContentLinkDialogState::start()
{
    getClipBoard();
    // Every call adds another connection, so start is meant to run once per sheet.
    connect(AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](AppLifecycleState state) {
        if (state == AppLifecycleState::resumed) {
            getClipBoard();
        }
    });
}

void AddContentLinkDialogState::getClipBoard()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QString candidate = checkClipBoard(clipboard ? clipboard->text() : QString(), m_isUrl);
    if (!candidate.isEmpty()) {
        m_recommendText = candidate;
        emit changed();
    }
    // Starting a running timer restarts it, which gives a new suggestion its full time.
    m_recommendTimer.start(m_recommendMs);
}

bool AddContentLinkDialogState::checkAndAutoChange()
{
    if (m_text.isEmpty()) {
        return false;
    }
    if (!m_isUrl) {
        return true;
    }
    const QString link = checkHttpRegExp(m_text);
    if (link.isEmpty()) {
        return false;
    }
    // The field now shows exactly the address that will be submitted.
    setText(link);
    return true;
}

void AddContentLinkDialogState::done()
{
    if (!m_isIdle) {
        return;
    }
    m_errorText.clear();
    emit changed();
    if (!checkAndAutoChange()) {
        // Set before reportOutcome, which copies the error into the report of a failure; finish
        // keeps the same order.
        m_errorText = QString::fromUtf8(kFormatError);
        reportOutcome(false);
        emit changed();
        emit submitted(false);
        return;
    }
    // Locked until the caller answers: the request's own time-outs bound the wait, and unlocking
    // earlier would let a slow request be submitted a second time.
    m_isIdle = false;
    emit changed();
    // Emitted last: a directly connected caller may call finish within this emit, and a lock set
    // afterwards would stay on.
    emit submitRequested(m_text);
}

void AddContentLinkDialogState::finish(const QString &error)
{
    m_isIdle = true;
    m_errorText = error;
    reportOutcome(error.isEmpty());
    emit changed();
    emit submitted(error.isEmpty());
}

void AddContentLinkDialogState::reportOutcome(bool success)
{
    TrackManager::ClickArgs args;
    if (m_trackPage >= 0) {
        args.page = TrackPage(m_trackPage);
    }
    args.status = success ? TrackStatus::success : TrackStatus::failed;
    if (!success) {
        args.content = m_errorText;
    }
    CreateSubjectHooks::trackClick(TrackClick::topicSourceDefine, std::move(args));
}

bool AddContentLinkDialogState::cancel()
{
    // The sheet stays open while a submission waits for its answer.
    return m_isIdle;
}

void AddContentLinkDialogState::clickRecommend()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        // The same link is not offered again.
        clipboard->setText(QString());
    }
    const QString link = m_recommendText;
    m_recommendText.clear();
    m_recommendTimer.stop();
    setText(link);
    // Needed besides setText, which emits nothing when the field already holds this link, although
    // the suggestion has gone.
    emit changed();
}

void AddContentLinkDialogState::clickEmpty()
{
    if (!m_recommendText.isEmpty()) {
        m_recommendText.clear();
        emit changed();
    }
}

void AddContentLinkDialogState::clear()
{
    setText(QString());
    m_errorText.clear();
    // Covers the error line when the field was already empty and setText stayed silent.
    emit changed();
}
