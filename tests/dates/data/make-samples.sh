#!/usr/bin/env bash
# Makes the sample images that tests/dates/tst_exifdates reads, with the
# formats' own tools, into this folder. They are committed, so the build and
# the tests never need the tools; run this again only to change a sample.
# Needs: ImageMagick (convert), exiv2, heif-enc and heif-info (libheif-examples),
# exiftool (libimage-exiftool-perl).
# Every date is fixed and no tool is let to stamp its own, so a second run
# gives the same bytes.
# Usage: tests/dates/data/make-samples.sh [OUTPUT_FOLDER]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(mkdir -p "${1:-$here}" && cd "${1:-$here}" && pwd)"
for tool in convert exiv2 heif-enc heif-info exiftool; do
  command -v "$tool" >/dev/null || { echo "make-samples: $tool is missing" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A 16x16 picture of one colour, without any metadata of its own.
picture() { convert -size 16x16 xc:'#3a7755' -strip "$@"; }

# exif NAME.EXT [exiv2 command]...: a picture, then exiv2's commands on it.
exif() {
  local file="$work/$1"
  shift
  case "$file" in
    *.jpg) picture -quality 80 "$file" ;;
    *.tif) picture -depth 8 -compress none -define tiff:endian=msb "$file" ;;
    *.png | *.webp) picture "$file" ;;
  esac
  local args=()
  local command
  for command in "$@"; do args+=(-M "$command"); done
  [ ${#args[@]} -eq 0 ] || exiv2 "${args[@]}" "$file"
}

# DateTimeOriginal with its offset and a fraction; a later CreateDate and a
# ModifyDate that must not win over it.
exif exif-offset-subsec.jpg \
  'set Exif.Photo.DateTimeOriginal 2021:06:15 14:30:05' \
  'set Exif.Photo.OffsetTimeOriginal +02:00' \
  'set Exif.Photo.SubSecTimeOriginal 5' \
  'set Exif.Photo.DateTimeDigitized 2021:06:15 14:31:00' \
  'set Exif.Image.DateTime 2022:01:01 00:00:00'
# No offset: the date is local time of the zone the reader is given.
exif exif-local.jpg \
  'set Exif.Photo.DateTimeOriginal 2019:12:24 18:00:00' \
  'set Exif.Photo.SubSecTimeOriginal 05'
# An offset without its leading zero, as some cameras write it; the date
# lands on the next day in UTC (and after a 29 February).
exif exif-unpadded-offset.jpg \
  'set Exif.Photo.DateTimeOriginal 2020:02:29 23:15:00' \
  'set Exif.Photo.OffsetTimeOriginal -5:00'
# CreateDate only, with its own offset and a padded nanosecond fraction;
# OffsetTimeOriginal belongs to the missing DateTimeOriginal and must not apply.
exif exif-createdate.jpg \
  'set Exif.Photo.DateTimeDigitized 2018:03:10 08:00:00' \
  'set Exif.Photo.OffsetTimeDigitized -05:00' \
  'set Exif.Photo.SubSecTimeDigitized Ascii " 123456789"' \
  'set Exif.Photo.OffsetTimeOriginal +09:00' \
  'set Exif.Image.DateTime 2018:04:01 10:00:00'
# A zero DateTimeOriginal and a blank CreateDate: no date (the ModifyDate is
# not one the reader takes).
exif exif-zero-date.jpg \
  'set Exif.Photo.DateTimeOriginal 0000:00:00 00:00:00' \
  'set Exif.Photo.DateTimeDigitized Ascii "    :  :     :  :  "' \
  'set Exif.Image.DateTime 2017:01:01 00:00:00'
# Before 1970, local time, the largest fraction there is.
exif exif-before-1970.jpg \
  'set Exif.Photo.DateTimeOriginal 1965:03:18 11:34:51' \
  'set Exif.Photo.SubSecTimeOriginal 999999999'
exif no-exif.jpg
# A DateTimeOriginal whose entry points far past the end of the Exif block:
# exiv2 complains (on its log, which the reader silences) and drops it; the
# CreateDate beside it stands.
exif exif-bad-entry.jpg \
  'set Exif.Photo.DateTimeOriginal 2011:11:11 11:11:11' \
  'set Exif.Photo.DateTimeDigitized 2010:10:10 10:10:10' \
  'set Exif.Photo.OffsetTimeDigitized +03:00'
# The entry: tag 0x9003, type ASCII, count 20 (little-endian), then its offset.
entry=$(LC_ALL=C grep -obUaP '\x03\x90\x02\x00\x14\x00\x00\x00' "$work/exif-bad-entry.jpg" | head -n 1 | cut -d: -f1)
printf '\xf0\xff\x00\x00' | dd of="$work/exif-bad-entry.jpg" bs=1 seek=$((entry + 8)) conv=notrunc status=none
# TIFF, big-endian, its offset in OffsetTimeOriginal.
exif exif-bigendian.tif \
  'set Exif.Photo.DateTimeOriginal 2016:01:02 03:04:05' \
  'set Exif.Photo.OffsetTimeOriginal +01:00'
# PNG with XMP only: the date carries its own zone and fraction.
exif xmp.png \
  'set Xmp.exif.DateTimeOriginal 2017-07-04T09:08:07.25-07:00'
# WebP: only the general OffsetTime is there to go with DateTimeOriginal.
exif exif.webp \
  'set Exif.Photo.DateTimeOriginal 2015:05:05 05:05:05' \
  'set Exif.Photo.OffsetTime +05:30'

# heif-enc copies a JPEG's Exif and XMP into the HEIC (or AVIF) it makes.
exif heic-input.jpg \
  'set Exif.Photo.DateTimeOriginal 2023:11:05 01:30:00' \
  'set Exif.Photo.OffsetTimeOriginal -4:00' \
  'set Exif.Photo.SubSecTimeOriginal 250'
exif heic-xmp-input.jpg \
  'set Xmp.xmp.CreateDate 2014-02-03T04:05:06Z'
exif avif-input.jpg \
  'set Exif.Photo.DateTimeDigitized 2012:12:12 12:12:12'
heif-enc -q 30 -o "$work/exif.heic" "$work/heic-input.jpg" >/dev/null
heif-enc -q 30 -o "$work/xmp.heic" "$work/heic-xmp-input.jpg" >/dev/null
heif-enc -q 30 -o "$work/no-exif.heic" "$work/no-exif.jpg" >/dev/null
heif-enc -A -q 30 -o "$work/exif.avif" "$work/avif-input.jpg" >/dev/null
rm "$work"/*-input.jpg
# exiftool writes a HEIC's Exif as phones do: the TIFF header 6 bytes on,
# after "Exif\0\0" (heif-enc puts it right after the 4 bytes that say so),
# and big-endian.
cp "$work/no-exif.heic" "$work/exif-after-signature.heic"
exiftool -q -overwrite_original '-DateTimeOriginal=2009:09:09 09:09:09' '-OffsetTimeOriginal=+09:00' \
  "$work/exif-after-signature.heic"

# The same with the 4 bytes saying 0, as older writers left it: "Exif\0\0"
# comes first all the same.
cp "$work/exif-after-signature.heic" "$work/exif-signature-at-zero.heic"
signature=$(LC_ALL=C grep -obUaP '\x00\x00\x00\x06Exif\x00\x00' "$work/exif-signature-at-zero.heic" | head -n 1 | cut -d: -f1)
printf '\x00' | dd of="$work/exif-signature-at-zero.heic" bs=1 seek=$((signature + 3)) conv=notrunc status=none

# Damaged: cut inside the Exif block (the JPEG) and inside the boxes that
# lead to the image (the HEIC).
head -c 60 "$work/exif-offset-subsec.jpg" >"$work/damaged.jpg"
head -c 200 "$work/exif.heic" >"$work/damaged.heic"

# Before the files replace the committed ones: the tools wrote what was
# asked where a tool's quiet failure would go unseen.
exiv2 -q -K Exif.Photo.SubSecTimeOriginal -pv "$work/exif-offset-subsec.jpg" | grep -q ' 5$'
exiv2 -q -K Xmp.exif.DateTimeOriginal -pa "$work/xmp.png" | grep -q '2017-07-04T09:08:07.25-07:00'
head -c 4 "$work/exif-bigendian.tif" | grep -q 'MM'
exiv2 -q -K Exif.Photo.DateTimeDigitized -pv "$work/exif-bad-entry.jpg" 2>/dev/null | grep -q '2010:10:10'
heif-info "$work/exif.heic" | grep -q 'Exif:'
heif-info "$work/exif.avif" | grep -q 'Exif:'
heif-info "$work/xmp.heic" | grep -q 'XMP:'
LC_ALL=C grep -qaF "$(printf '\x06Exif')" "$work/exif-after-signature.heic"

cp "$work"/* "$out/"
ls -l "$out"
