/*
 * is_attachment reads only the disposition type before any parameters, ignoring case and
 * surrounding spaces. The type must be exactly "attachment", so "attachments", an empty header, or
 * a filename that merely says attachment give false.
 */
#include "platform/common/content_disposition.h"

#include <gtest/gtest.h>

namespace quib::platform {
namespace {

TEST(IsAttachment, ReadsTheDispositionType) {
  struct Case {
    const char* header;
    bool attachment;
  };
  const Case cases[] = {
      {"attachment", true},
      {"attachment; filename=\"notes.txt\"", true},
      {"  ATTACHMENT ;filename*=UTF-8''%e2%82%ac.txt", true},
      {"Attachment", true},
      {"inline", false},
      {"inline; filename=\"attachment\"", false},
      {"attachments", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(is_attachment(c.header), c.attachment);
  }
}

}  // namespace
}  // namespace quib::platform
