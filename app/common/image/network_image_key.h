#pragma once

#include <QHashFunctions>
#include <QString>

// The identity of a remote image: its address text (used unchanged, so letter case, query and
// fragment all count) and its scale. Equal keys share one decoded image and one load.
struct NetworkImageKey {
    QString url;
    double scale = 1.0;

    bool operator==(const NetworkImageKey &other) const { return url == other.url && scale == other.scale; }
    bool operator!=(const NetworkImageKey &other) const { return !(*this == other); }

    // TNNetworkImage("https://a/b.png", scale: 1.0)
    QString toString() const;
};

inline size_t qHash(const NetworkImageKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.url, key.scale);
}
