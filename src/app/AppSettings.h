#pragma once

#include <QString>

namespace quillmark {

// The program's values under the organisation "Orvanta", application "Quillmark". The maker's
// endpoints and the preview password are settings of the installation: empty by default, so a
// fresh install makes no network call and tries no built-in password.
class CAppSettings {
public:
    static constexpr const char *kFirstVersion = "1.0.0.1";

    // Writes "Version" and "UpdateInicator" (and empty endpoint keys, so they can be found and
    // filled) when the program has never run for this user.
    void WriteFirstRunValues();

    QString Version() const;
    QString UpdateLocation() const;
    QString WebSite() const;
    QString SocialPage() const;
    QString SupportAddress() const;
    QString PreviewPassword() const;

private:
    QString text(const char *key) const;
};

} // namespace quillmark
