/*
 * Encrypts a phone number for sending and builds the JSON key name it travels under, both from
 * build settings. An empty string from qzEncrypter() means that nothing was encrypted, either
 * because the key has the wrong length or because a cipher call failed.
 */
#include "common/net/qz_aes_encrypt.h"

#include "common/config/build_settings.h"
#include "common/utils/log.h"

#include <QRandomGenerator>
#include <memory>
#include <openssl/evp.h>

QString qzEncrypter(const QString &text)
{
    const QByteArray key = BuildSettings::string(QString::fromLatin1(SettingKeys::phoneKey)).toUtf8();
    if (key.size() != 16) {
        // A wrong key length would silently change the cipher; refuse instead of sending garbage.
        qCCritical(lcNet) << "phone-encryption key is not 16 bytes; check secrets/phone_key";
        return {};
    }
    QByteArray iv(16, Qt::Uninitialized);
    // The two pointers are the begin and end of a range of four 32-bit words, which fills all 16
    // bytes left uninitialized above.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(iv.data()),
                                         reinterpret_cast<quint32 *>(iv.data() + iv.size()));

    const QByteArray plain = text.toUtf8();
    // PKCS#7 adds 1 to 16 bytes, so one spare block is enough: 11 bytes of text become 16, and 16
    // become 32.
    QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0;
    int total = 0;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v) != 1
        || EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()), &len,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()))
            != 1) {
        return {};
    }
    // Update writes whole blocks and Final the padded rest. For 11 bytes, len is 0 here and 16
    // after Final, so the 27-byte buffer is cut to 16.
    total = len;
    if (EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(cipher.data()) + total, &len) != 1) {
        return {};
    }
    total += len;
    cipher.truncate(total);
    return QString::fromLatin1((iv + cipher).toBase64());
}

QString asciiAdd()
{
    QByteArray word = BuildSettings::string(QString::fromLatin1(SettingKeys::phoneKeyWord)).toLatin1();
    // Moves each character of the word up by one code, "abc" to "bcd"; the prefix is added
    // unchanged.
    for (char &c : word) {
        c = char(c + 1);
    }
    return BuildSettings::string(QString::fromLatin1(SettingKeys::phoneKeyPrefix)) + QString::fromLatin1(word);
}
