#pragma once

#include "platform/CreationDate.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <ctime>
#include <sys/stat.h>

// Text and JSON forms of what the command line prints.
namespace CliOutput {

// A file time in local time: "YYYY-MM-DD HH:MM:SS", with ".nnnnnnnnn" when
// it has a fraction of a second.
QByteArray LocalText(const struct timespec &t);
// The same in ISO 8601 with the zone offset: "YYYY-MM-DDTHH:MM:SS+01:00".
QByteArray IsoText(const struct timespec &t);
// Nanoseconds since the epoch as LocalText gives them.
QByteArray LocalTextNs(qint64 ns);

// Puts a file name into `object` under `key`. A name that is not valid UTF-8
// (the file system allows any bytes) is given with each invalid byte as
// U+FFFD, and its exact bytes follow in base64 under "KEY_base64".
void PutName(QJsonObject &object, const QString &key, const QByteArray &name);
// The object as one line of compact JSON, newline included.
QByteArray JsonLine(const QJsonObject &object);

// A file name as a shell would read it back, as coreutils' shell-escape
// quoting gives it: unchanged when it holds nothing the shell treats
// specially; else in single quotes ("it's" alone in double quotes), with
// control characters and bytes that are no printable UTF-8 as $'\n' and
// $'\351' between them: "a\nb" becomes 'a'$'\n''b'. The result is one line.
QByteArray ShellQuoted(const QByteArray &name);
// Whether a name holds a control character or a byte that is no printable
// UTF-8: printed raw, it could break or disguise a line.
bool HasControls(const QByteArray &name);

// "file", "folder", "link" or "other" by the item's mode.
const char *TypeName(mode_t mode);

// One item touched, or that a dry run would touch: `times` as asked
// (UTIME_OMIT for a date left alone), `before` the item's status before,
// `creation` the real creation date it had and gets where its volume keeps
// one (null: the access time is its creation date). A changed creation date
// says where it goes: "(creation time)" or "(access time)"; in JSON,
// "stored_in" is "creation_time" or "access_time".
// `source`, when not empty, says where the new dates came from ("Exif
// DateTimeOriginal +02:00", "name", "shift +02:00:00"): in text as
// " (from SOURCE)" at the end, in JSON as "source".
QByteArray ItemText(const QByteArray &path, const struct stat &before, const struct timespec times[2],
                    const CreationDate::Change *creation = nullptr, const QString &source = {});
QJsonObject ItemJson(const QByteArray &path, const struct stat &before, const struct timespec times[2], bool dryRun,
                     const CreationDate::Change *creation = nullptr, const QString &source = {});
// An item left as it is for want of a date: "PATH: left as it is: REASON";
// in JSON {"path", "skipped": true, "reason", "dry_run"}.
QByteArray SkipText(const QByteArray &path, const QString &reason);
QJsonObject SkipJson(const QByteArray &path, const QString &reason, bool dryRun);

} // namespace CliOutput
