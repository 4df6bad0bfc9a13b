#pragma once

#include <QString>

namespace nuvora {

// Opens an address as a page in a running browser.
class BrowserPages {
public:
    virtual ~BrowserPages() = default;
    // False when that browser is not running or could not be asked.
    // Blocking; safe to call from any thread.
    virtual bool openPage(const QString& applicationID, const QString& address) = 0;
};

}  // namespace nuvora
