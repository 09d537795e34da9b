#include "common/base/new_base_repository.h"

#include "common/net/http_client.h"
#include "common/net/net_api.h"
#include "common/net/request_sig_util.h"

#include <stdexcept>

QString describeFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError &e) {
        return e.toString();
    } catch (const ReplyFormatError &e) {
        return e.message;
    } catch (const SignError &e) {
        return e.message;
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
