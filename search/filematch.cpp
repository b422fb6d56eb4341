#include "search/filematch.h"

#include "base/fileformat.h"
#include "base/paths.h"
#include "search/megabytes.h"
#include "search/rangematch.h"
#include "search/textmatch.h"

namespace quavora {

bool MatchFileName(const TextCriterion& criterion, std::string_view namePart, TextFold fold) {
  return !criterion.on ||
         MatchText(criterion.mode, NameWithoutExtension(namePart), criterion.text, fold);
}

bool NeedsFileFacts(const FileCriteria& criteria) { return criteria.date.on || criteria.size.on; }

bool MatchFileFacts(const FileCriteria& criteria, const FileFacts& facts) {
  const RangeCriterion& date = criteria.date;
  if (date.on && !MatchRange(date.mode, facts.date, date.low, date.high)) return false;
  const RangeCriterion& size = criteria.size;
  // The bounds are in megabytes with fractions kept: 1572864 bytes are compared as 1.5.
  return !size.on || MatchRange(size.mode, Megabytes(facts.size), size.low, size.high);
}

}  // namespace quavora
