#!/usr/bin/env bash
# Makes the video, audio, PDF and office samples of tests/dates/tst_mediadates
# in tests/dates/data/media with the formats' own tools (ffmpeg for video and
# audio, python3 for the PDFs and the zips). The results are committed, so
# building and testing need none of these tools; run this again only to change
# a sample. Every date is fixed and ffmpeg writes bit-exact output, so a second
# run gives the same files.
# Needs: ffmpeg (with libmp3lame, libvorbis, libopus), python3.
set -euo pipefail
out="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/media"
mkdir -p "$out"
cd "$out"

exact=(-fflags +bitexact -flags:v +bitexact -flags:a +bitexact)
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# One frame of 16x16 video, or 0.1 s of silence, with the given options.
video() { local file=$1; shift; ff -f lavfi -i color=c=gray:s=16x16:r=25 -frames:v 1 "$@" "${exact[@]}" "$file"; }
audio() { local file=$1; shift; ff -f lavfi -i anullsrc=r=8000:cl=mono -t 0.1 "$@" "${exact[@]}" "$file"; }

# QuickTime family: Apple's key (a local time with its offset) beside a movie
# header of another time, so the key must win; the key without an offset; the
# movie header alone (UTC), before 1970, and zero (1904-01-01 00:00:00).
video quicktime-key.mov -c:v mpeg4 -movflags use_metadata_tags \
  -metadata com.apple.quicktime.creationdate=2019-07-01T12:00:00+0200 -metadata creation_time=2019-07-01T09:00:00Z
video quicktime-key-no-offset.mov -c:v mpeg4 -movflags use_metadata_tags \
  -metadata com.apple.quicktime.creationdate=2019-07-01T12:00:00
video movie-header.mp4 -c:v mpeg4 -metadata creation_time=2019-07-01T10:00:00Z
video movie-header-1950.mp4 -c:v mpeg4 -metadata creation_time=1950-01-01T00:00:01Z
video movie-header-zero.mp4 -c:v mpeg4 -metadata creation_time=1904-01-01T00:00:00Z
video movie-header.3gp -c:v mpeg4 -metadata creation_time=2019-07-01T10:00:00Z
audio movie-header.m4a -c:a aac -metadata creation_time=2019-07-01T10:00:00Z
# The movie file cut inside its movie box, before the movie header.
python3 -c 'import sys; d = open(sys.argv[1], "rb").read(); sys.stdout.buffer.write(d[: d.index(b"moov") + 20])' \
  movie-header.mp4 >movie-header-cut.mp4

# Matroska: DateUTC to the microsecond (as ffmpeg writes it), before 1970 in
# WebM, exactly its zero (2001-01-01 00:00:00), none at all, and a file cut
# inside its EBML header.
video matroska.mkv -c:v ffv1 -metadata creation_time=2019-07-01T10:00:00.123456Z
video matroska-1969.webm -c:v libvpx -metadata creation_time=1969-07-20T20:17:40.25Z
video matroska-zero.mkv -c:v ffv1 -metadata creation_time=2001-01-01T00:00:00Z
video matroska-no-date.mkv -c:v ffv1
head -c 20 matroska.mkv >matroska-cut.mkv

# Audio tags: no zone, the local time of the zone given. ID3v2.4 TDRC;
# ID3v2.3 TYER+TDAT+TIME, and TYER alone (a year is no date); Vorbis comments
# in FLAC, Ogg Vorbis and Opus (a day without a time, a date before 1970, a
# year alone).
audio id3v24.mp3 -c:a libmp3lame -id3v2_version 4 -metadata date=2019-07-01T12:30:15
audio id3v23.mp3 -c:a libmp3lame -id3v2_version 3 -metadata date=2019-07-01 -metadata TIME=1230
audio id3v23-year.mp3 -c:a libmp3lame -id3v2_version 3 -metadata date=2019
audio vorbis.flac -c:a flac -metadata date=2019-07-01T12:30:15
audio vorbis-day.ogg -c:a libvorbis -metadata date=2019-07-01
audio vorbis-1969.opus -c:a libopus -metadata date=1969-07-20T20:17:40
audio vorbis-year.flac -c:a flac -metadata date=2019
audio no-tags.flac -c:a flac -map_metadata -1
head -c 30 vorbis.flac >vorbis-cut.flac
# WAV keeps ID3v2 in an "id3 " chunk, which ffmpeg does not write: added here.
audio id3-chunk.wav -c:a pcm_s16le
python3 - <<'PY'
import struct
def synchsafe(n):
    return bytes([(n >> 21) & 0x7f, (n >> 14) & 0x7f, (n >> 7) & 0x7f, n & 0x7f])
text = b"\x032019-07-01T12:30:15"
frame = b"TDRC" + synchsafe(len(text)) + b"\0\0" + text
tag = b"ID3\x04\0\0" + synchsafe(len(frame)) + frame
chunk = b"id3 " + struct.pack("<I", len(tag)) + tag + (b"\0" if len(tag) % 2 else b"")
wav = open("id3-chunk.wav", "rb").read() + chunk
open("id3-chunk.wav", "wb").write(wav[:4] + struct.pack("<I", len(wav) - 8) + wav[8:])
PY

python3 - <<'PY'
import zipfile

# ---- PDF: one page, an information dictionary, a correct xref table. ------
def pdf(name, info):
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 72 72] >>",
    ]
    if info is not None:
        objects.append(b"<< /Producer (make-media-samples) " + info + b" >>")
    body = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    offsets = []
    for number, obj in enumerate(objects, 1):
        offsets.append(len(body))
        body += b"%d 0 obj\n" % number + obj + b"\nendobj\n"
    xref = len(body)
    body += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        body += b"%010d 00000 n \n" % offset
    trailer = b"<< /Size %d /Root 1 0 R" % (len(objects) + 1)
    if info is not None:
        trailer += b" /Info %d 0 R" % len(objects)
    body += b"trailer\n" + trailer + b" >>\nstartxref\n%d\n%%%%EOF\n" % xref
    open(name, "wb").write(body)

pdf("pdf-offset.pdf", b"/CreationDate (D:20190701120000+02'00')")
pdf("pdf-no-zone.pdf", b"/CreationDate (D:20190701120000)")
pdf("pdf-utc.pdf", b"/CreationDate (D:20190701100000Z)")
pdf("pdf-minutes-west.pdf", b"/CreationDate (D:201907011200-05'30')")
pdf("pdf-1950.pdf", b"/CreationDate (D:19500101000001Z00'00')")
# The same date as UTF-16 with its byte order mark, as a hex string.
pdf("pdf-utf16.pdf", b"/CreationDate <" + ("\ufeffD:20190701120000+02'00'".encode("utf-16-be").hex().upper().encode()) + b">")
pdf("pdf-zero.pdf", b"/CreationDate (D:00000000000000Z)")
pdf("pdf-no-date.pdf", b"/Title (no date)")
pdf("pdf-no-info.pdf", None)
open("pdf-damaged.pdf", "wb").write(b"%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n")

# ---- Zips: fixed member dates, members in a fixed order. ------------------
def zipped(name, members, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(name, "w") as z:
        for member, data in members:
            info = zipfile.ZipInfo(member, date_time=(2000, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if member == "mimetype" else method
            info.external_attr = 0o644 << 16
            z.writestr(info, data)

CONTENT_TYPES = (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    b'<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    b'<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    b'<Default Extension="xml" ContentType="application/xml"/></Types>')

def rels(core):
    return (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        b'<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        b'<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>'
        b'<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="' + core + b'"/>'
        b'</Relationships>')

def core(created):
    return (b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        b'<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        b'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
        b'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
        b'<dc:creator>Sample</dc:creator>'
        b'<dcterms:created xsi:type="dcterms:W3CDTF">' + created + b'</dcterms:created>'
        b'<dcterms:modified xsi:type="dcterms:W3CDTF">2021-02-03T04:05:06Z</dcterms:modified>'
        b'</cp:coreProperties>')

def ooxml(name, created, where=b"docProps/core.xml"):
    zipped(name, [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", rels(b"/" + where if where.startswith(b"props") else where)),
                  ("word/document.xml", b"<document/>"), (where.decode(), core(created))])

ooxml("ooxml-utc.docx", b"2019-07-01T10:00:00Z")
ooxml("ooxml-offset.xlsx", b"2019-07-01T12:00:00+02:00")
# The core properties where the package's relationship says, not the usual place.
ooxml("ooxml-elsewhere.pptx", b"2019-07-01T10:00:00Z", b"props/core-properties.xml")
ooxml("ooxml-empty.docx", b"")

def meta(created):
    element = b"<meta:creation-date>" + created + b"</meta:creation-date>" if created is not None else b""
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n'
        b'<office:document-meta xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        b'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" office:version="1.3">'
        b'<office:meta><meta:generator>make-media-samples</meta:generator>' + element +
        b'<meta:editing-cycles>1</meta:editing-cycles></office:meta></office:document-meta>')

def odf(name, kind, created):
    zipped(name, [("mimetype", b"application/vnd.oasis.opendocument." + kind),
                  ("content.xml", b"<office:document-content/>"), ("meta.xml", meta(created))])

odf("odf-nanoseconds.odt", b"text", b"2019-07-01T12:00:00.123456789")
odf("odf-1950.ods", b"spreadsheet", b"1950-01-01T00:00:00")
odf("odf-no-date.odp", b"presentation", None)
zipped("plain.zip", [("readme.txt", b"not an office document\n")])
# A zip bomb in small: the core properties inflate to 8 MB of blanks.
zipped("ooxml-bomb.docx", [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", rels(b"docProps/core.xml")),
                           ("docProps/core.xml", core(b"2019-07-01T10:00:00Z") + b" " * (8 << 20))])
whole = open("ooxml-utc.docx", "rb").read()
open("ooxml-cut.docx", "wb").write(whole[: len(whole) // 2])
PY
