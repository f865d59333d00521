/*
 * Fills a stage's record from its list member and tells whether the stage is open. read must run
 * before isOpen, which evaluates the parsed condition afresh on each call against the campaign and
 * its flags.
 */
#include "frontend/Stage.h"

#include "app/Campaign.h"
#include "data/RecordReading.h"
#include "file/NmlElement.h"
#include "util/StringUtil.h"

void Stage::read(const NmlElement& member) {
  mName = RecordReading::requiredText(member, "name");
  mTitle = RecordReading::requiredText(member, "title");
  mHelp = StringUtil::wordWrap(RecordReading::requiredText(member, "help"), 24);
  mFile = "arc/data/stage/" + RecordReading::requiredText(member, "file") + ".txt";
  mCondition.parse(RecordReading::requiredText(member, "expression"));
  mExtraMode = RecordReading::optionalBool(member, "extraMode", false);
}

bool Stage::isOpen(Campaign& campaign) const {
  return mCondition.evaluate(&campaign, &campaign.flags()) != 0;
}
