/*
 * Stores the program's persistent values through QSettings and reads them back as strings.
 * WriteFirstRunValues fills in only keys that are absent, so values a user or installer has set
 * survive each start. The accessors open QSettings afresh on each call and hold no cache, so an
 * edit to the store shows at the next read.
 */
#include "app/AppSettings.h"

#include <QSettings>

namespace quillmark {

namespace {
constexpr const char *kEndpointKeys[] = {"UpdateLocation", "WebSite", "SocialPage",
                                         "SupportAddress", "PreviewPassword"};
} // namespace

void CAppSettings::WriteFirstRunValues() {
    QSettings settings;
    if (!settings.contains("Version")) {
        settings.setValue("Version", kFirstVersion);
        settings.setValue("UpdateInicator", 0);
    }
    // Runs even when "Version" exists, so a key added to kEndpointKeys later also reaches existing
    // installations.
    for (const char *key : kEndpointKeys) {
        if (!settings.contains(key))
            settings.setValue(key, QString());
    }
}

QString CAppSettings::text(const char *key) const {
    return QSettings().value(key).toString().trimmed();
}

QString CAppSettings::Version() const {
    return text("Version");
}
QString CAppSettings::UpdateLocation() const {
    return text("UpdateLocation");
}
QString CAppSettings::WebSite() const {
    return text("WebSite");
}
QString CAppSettings::SocialPage() const {
    return text("SocialPage");
}
QString CAppSettings::SupportAddress() const {
    return text("SupportAddress");
}

// Not trimmed: spaces may be part of a password.
QString CAppSettings::PreviewPassword() const {
    return QSettings().value("PreviewPassword").toString();
}

} // namespace quillmark
