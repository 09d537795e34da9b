#pragma once

#include <QString>

// Phone numbers never travel in clear: AES-128-CBC with PKCS#7 and a fresh random IV; the result
// is Base64(IV + ciphertext). Key, key-name word and prefix come from the build settings.
QString qzEncrypter(const QString &text);

// The JSON key name under which the encrypted number is sent.
QString asciiAdd();
