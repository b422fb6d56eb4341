#include "tags/id3v2.h"

#include "tags/frametext.h"
#include "tags/id3v2standard.h"
#include "tags/id3v2walk.h"

namespace quavora {

void TID3v2::Clear() {
  HasTag = false;
  TagVersion = 0;
  TagSize = 0;
  Title.clear();
  Artist.clear();
  Album.clear();
  Track = 0;
  TrackText.clear();
  Year.clear();
  Genre.clear();
  Comment.clear();
  Composer.clear();
  EncodedBy.clear();
  RightsNotice.clear();
  Languages.clear();
  UserUrl.clear();
  Utf8 = TextIsUtf8{};
}

bool TID3v2::ReadTag(ByteSource& file, TagReading reading) {
  Clear();
  TagInfo info;
  const TagRead read = ReadTagFrames(file, info, reading);
  if (read == TagRead::kUnreadable) return false;
  TakeFields(info, read, reading);
  return true;
}

void TID3v2::TakeFields(const TagInfo& info, TagRead read, TagReading reading) {
  if (HasTagMarker(info)) {
    HasTag = true;
    TagVersion = info.Version;
    // The classic size is 0 when the header announces more than the file holds, though HasTag is
    // still true; the standard size is cut to the file's length.
    TagSize = reading == TagReading::kStandard ? StandardTagSize(info) : TotalTagSize(info);
  }
  if (read != TagRead::kWalked && read != TagRead::kId3v1) return;

  const StoredFrames& frames = info.FrameTexts;
  Title = FrameTextOr(frames[kSlotTitle], frames[kSlotContentGroup], &Utf8.Title);
  Artist = FrameTextOr(frames[kSlotArtist], frames[kSlotOriginalArtist], &Utf8.Artist);
  Album = FrameTextOr(frames[kSlotAlbum], frames[kSlotOriginalAlbum], &Utf8.Album);
  TrackText = FrameText(frames[kSlotTrack], &Utf8.TrackText);
  // Parsed from the field set just above, so the order of the two matters.
  Track = TrackNumberOfText(TrackText);
  Year = ReleaseYear(frames[kSlotYear], frames[kSlotDate], &Utf8.Year);
  Genre = GenreText(frames[kSlotGenre], &Utf8.Genre);
  Comment = DescribedText(frames[kSlotComment], true, &Utf8.Comment);
  Composer = FrameText(frames[kSlotComposer], &Utf8.Composer);
  EncodedBy = FrameText(frames[kSlotEncodedBy], &Utf8.EncodedBy);
  RightsNotice = FrameText(frames[kSlotRightsNotice], &Utf8.RightsNotice);
  Languages = FrameText(frames[kSlotLanguages], &Utf8.Languages);
  UserUrl = DescribedText(frames[kSlotUserUrl], false, &Utf8.UserUrl);
}

}  // namespace quavora
