#pragma once

// A login as a reader does it against the sample back end (tools/sample_backend): the phone
// number, the code, and the session its answer starts, announced to the whole client. The test
// links lumo_sample_backend_routes.
#include "common/session/user_model.h"
#include "feature/login/login_view_state.h"
#include "feature/login/verify_page_state.h"
#include "login_routes.h"

#include <QSignalSpy>
#include <QTest>

// `phone`: eleven digits, e.g. "13812345678". True once the session holds the new token.
inline bool sampleSignIn(const QString &phone)
{
    LoginViewState pane;
    pane.phoneTextDidChange(phone);
    pane.setChecked(true);
    QSignalSpy verify(&pane, &LoginViewState::verifyPaneRequested);
    pane.getCode();
    if (!QTest::qWaitFor([&verify] { return !verify.isEmpty(); }, 10000)) {
        return false;
    }
    const QString before = UserModel::get().getToken();
    VerifyPageState page;
    page.setMobile(phone);
    page.setTimeCount(60);
    page.start();
    QSignalSpy done(&page, &VerifyPageState::loginSucceeded);
    page.checkCode(QString::fromLatin1(kSampleLoginCode));
    return QTest::qWaitFor([&done] { return !done.isEmpty(); }, 10000) && UserModel::get().isTokenNotEmpty()
        && UserModel::get().getToken() != before;
}
