#include "platform/linux/ApplicationIdentity.h"

#include <QHash>

namespace nuvora {

namespace {

QString key(const QString& name) { return name.trimmed().toCaseFolded(); }

const QHash<QString, QString>& index() {
    static const QHash<QString, QString> byName = [] {
        QHash<QString, QString> h;
        for (const auto& entry : ApplicationIdentity::table()) {
            h.insert(key(entry.identifier), entry.identifier);
            for (const auto& n : entry.desktopIds) h.insert(key(n), entry.identifier);
            for (const auto& n : entry.otherNames) h.insert(key(n), entry.identifier);
        }
        return h;
    }();
    return byName;
}

const ApplicationIdentity::Entry* entryFor(const QString& identifier) {
    for (const auto& entry : ApplicationIdentity::table()) {
        if (entry.identifier == identifier) return &entry;
    }
    return nullptr;
}

void appendUnique(QStringList& list, const QString& value) {
    if (!value.isEmpty() && !list.contains(value)) list.append(value);
}

}  // namespace

const std::vector<ApplicationIdentity::Entry>& ApplicationIdentity::table() {
    // Flatpak ids are the reverse-DNS desktop ids; the others are what the
    // vendors' Linux packages install and set as WM_CLASS.
    static const std::vector<Entry> entries = {
        {QStringLiteral("com.spotify.client"),
         {QStringLiteral("spotify"), QStringLiteral("com.spotify.Client")},
         {QStringLiteral("Spotify")}},
        {QStringLiteral("us.zoom.xos"),
         {QStringLiteral("Zoom"), QStringLiteral("zoom"), QStringLiteral("us.zoom.Zoom")},
         {QStringLiteral("zoom")}},
        {QStringLiteral("com.hnc.Discord"),
         {QStringLiteral("discord"), QStringLiteral("com.discordapp.Discord")},
         {QStringLiteral("Discord")}},
        {QStringLiteral("com.maxrave.simpmusic"),
         {QStringLiteral("simpmusic"), QStringLiteral("SimpMusic")},
         {QStringLiteral("SimpMusic")}},
        {QStringLiteral("org.videolan.vlc"),
         {QStringLiteral("vlc"), QStringLiteral("org.videolan.VLC")},
         {QStringLiteral("vlc")}},
        {QStringLiteral("tv.plex.plexamp"),
         {QStringLiteral("plexamp"), QStringLiteral("com.plexamp.Plexamp")},
         {QStringLiteral("Plexamp")}},
        {QStringLiteral("com.netease.163music"),
         {QStringLiteral("netease-cloud-music")},
         {QStringLiteral("netease-cloud-music")}},
        {QStringLiteral("com.google.Chrome"),
         {QStringLiteral("google-chrome"), QStringLiteral("com.google.Chrome")},
         {QStringLiteral("Google-chrome"), QStringLiteral("chrome")}},
        {QStringLiteral("org.chromium.Chromium"),
         {QStringLiteral("chromium"), QStringLiteral("chromium-browser"), QStringLiteral("org.chromium.Chromium")},
         {QStringLiteral("Chromium"), QStringLiteral("Chromium-browser")}},
        {QStringLiteral("org.mozilla.firefox"),
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("org.mozilla.firefox")},
         {QStringLiteral("Firefox"), QStringLiteral("Firefox-esr"), QStringLiteral("firefox-bin")}},
        {QStringLiteral("com.microsoft.edgemac"),
         {QStringLiteral("microsoft-edge"), QStringLiteral("com.microsoft.Edge")},
         {QStringLiteral("Microsoft-edge"), QStringLiteral("msedge")}},
        {QStringLiteral("com.brave.Browser"),
         {QStringLiteral("brave-browser"), QStringLiteral("com.brave.Browser")},
         {QStringLiteral("Brave-browser"), QStringLiteral("brave")}},
        {QStringLiteral("com.operasoftware.Opera"),
         {QStringLiteral("opera"), QStringLiteral("com.opera.Opera")},
         {QStringLiteral("Opera")}},
        // Call applications; the kernel keeps a command name's first 15 characters.
        {QStringLiteral("com.tinyspeck.slackmacgap"),
         {QStringLiteral("slack"), QStringLiteral("com.slack.Slack")},
         {QStringLiteral("Slack")}},
        {QStringLiteral("org.telegram.desktop"),
         {QStringLiteral("org.telegram.desktop"), QStringLiteral("telegramdesktop")},
         {QStringLiteral("telegram-desktop"), QStringLiteral("telegram-deskto"), QStringLiteral("TelegramDesktop"),
          QStringLiteral("Telegram")}},
        {QStringLiteral("com.microsoft.teams"),
         {QStringLiteral("teams-for-linux"), QStringLiteral("com.github.IsmaelMartinez.teams_for_linux")},
         {QStringLiteral("teams-for-linux"), QStringLiteral("teams")}},
        {QStringLiteral("com.skype.skype"),
         {QStringLiteral("skypeforlinux"), QStringLiteral("com.skype.Client")},
         {QStringLiteral("Skype")}},
        {QStringLiteral("net.whatsapp.WhatsApp"),
         {QStringLiteral("whatsapp-for-linux"), QStringLiteral("com.github.eneshecan.WhatsAppForLinux")},
         {QStringLiteral("whatsapp-for-li")}},
        {QStringLiteral("com.viber.osx"),
         {QStringLiteral("viber"), QStringLiteral("com.viber.Viber")},
         {QStringLiteral("ViberPC"), QStringLiteral("Viber")}},
        {QStringLiteral("com.vivaldi.Vivaldi"),
         {QStringLiteral("vivaldi-stable"), QStringLiteral("com.vivaldi.Vivaldi")},
         {QStringLiteral("Vivaldi-stable"), QStringLiteral("vivaldi"), QStringLiteral("vivaldi-bin")}},
        // GNOME Clocks stands for the clock application whose timers the
        // island mirrors.
        {QStringLiteral("com.apple.clock"),
         {QStringLiteral("org.gnome.clocks")},
         {QStringLiteral("gnome-clocks"), QStringLiteral("Gnome-clocks")}},
    };
    return entries;
}

QString ApplicationIdentity::knownIdentifier(const QString& linuxName) {
    if (linuxName.trimmed().isEmpty()) return {};
    return index().value(key(linuxName));
}

QString ApplicationIdentity::identifierFor(const WindowNames& names) {
    const QString ordered[] = {names.gtkApplicationId, names.wmInstance, names.wmClass, names.processName,
                               names.executableName};
    for (const auto& name : ordered) {
        QString known = knownIdentifier(name);
        if (!known.isEmpty()) return known;
    }
    const QString own[] = {names.gtkApplicationId, names.wmClass, names.wmInstance, names.processName,
                           names.executableName};
    for (const auto& name : own) {
        if (!name.trimmed().isEmpty()) return name.trimmed();
    }
    return {};
}

QStringList ApplicationIdentity::desktopIds(const QString& identifier) {
    QStringList ids;
    if (const Entry* entry = entryFor(identifier)) {
        for (const auto& id : entry->desktopIds) appendUnique(ids, id);
    }
    appendUnique(ids, identifier.trimmed());
    return ids;
}

QStringList ApplicationIdentity::windowClasses(const QString& identifier) {
    QStringList classes;
    if (const Entry* entry = entryFor(identifier)) {
        for (const auto& name : entry->otherNames) appendUnique(classes, name);
        for (const auto& name : entry->desktopIds) appendUnique(classes, name);
    }
    appendUnique(classes, identifier.trimmed());
    return classes;
}

}  // namespace nuvora
