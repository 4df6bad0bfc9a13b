#pragma once

#include <QString>
#include <QtGlobal>

namespace nuvora {

// File sizes as a file browser writes them, in decimal units: "Zero KB",
// "1 byte", "532 bytes", "12 KB", "4.2 MB", "1.25 GB".
class ByteCountText {
public:
    static QString format(qint64 bytes);
};

}  // namespace nuvora
