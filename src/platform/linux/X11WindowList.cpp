#include "platform/linux/X11WindowList.h"

#include <QByteArray>
#include <QList>

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbProperty.h"

namespace nuvora {

struct X11WindowList::Connection {
    XcbDisplay display;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;

    ~Connection() { xcb_disconnect(display.connection); }

    QByteArray property(xcb_window_t window, xcb_atom_t atom) const {
        const auto p = readProperty(display.connection, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 16384);
        return p ? p->data : QByteArray();
    }
};

X11WindowList::X11WindowList(QString displayName) : displayName_(std::move(displayName)) {}

X11WindowList::~X11WindowList() = default;

std::optional<std::vector<OwnedWindow>> X11WindowList::windows() {
    std::lock_guard lock(mutex_);
    if (x_ && xcb_connection_has_error(x_->display.connection) != 0) x_.reset();
    if (!x_) {
        auto display = connectToDisplay(displayName_);
        if (!display) return std::nullopt;
        x_ = std::make_unique<Connection>();
        x_->display = *display;
        x_->clientList = internAtom(display->connection, "_NET_CLIENT_LIST");
        x_->netWmName = internAtom(display->connection, "_NET_WM_NAME");
    }
    const QByteArray list = x_->property(x_->display.root, x_->clientList);
    if (list.isEmpty()) return std::nullopt;
    std::vector<OwnedWindow> result;
    const auto* ids = reinterpret_cast<const xcb_window_t*>(list.constData());
    const qsizetype count = list.size() / qsizetype(sizeof(xcb_window_t));
    for (qsizetype i = 0; i < count; ++i) {
        // WM_CLASS is "instance\0class\0".
        const QList<QByteArray> wmClass = x_->property(ids[i], XCB_ATOM_WM_CLASS).split('\0');
        QByteArray title = x_->property(ids[i], x_->netWmName);
        if (title.isEmpty()) title = x_->property(ids[i], XCB_ATOM_WM_NAME);
        result.push_back(OwnedWindow{wmClass.size() > 1 ? QString::fromUtf8(wmClass[1]) : QString(),
                                     QString::fromUtf8(title)});
    }
    return result;
}

}  // namespace nuvora
