/*
 * Fills a stage record from one list member and reports whether the stage is open by evaluating
 * its parsed condition against the campaign.
 */
#include "data/definition/Stage.h"

#include "data/campaign/Campaign.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/text/StringUtil.h"

void Stage::read(const NmlElement& member) {
  mName = RecordReading::requiredText(member, "name");
  mTitle = RecordReading::requiredText(member, "title");
  mHelp = StringUtil::wordWrap(RecordReading::requiredText(member, "help"), 24);
  mFile = "arc/data/stage/" + RecordReading::requiredText(member, "file") + ".txt";
  mCondition.setOrigin(member.attribute("expression")->location());
  mCondition.parse(RecordReading::requiredText(member, "expression"));
  mExtraMode = RecordReading::optionalBool(member, "extraMode", false);
}

// Any nonzero result opens the stage. Nothing is cached, so a changed campaign flag counts on the
// next call.
bool Stage::isOpen(Campaign& campaign) const { return mCondition.evaluate(&campaign, &campaign.flags()) != 0; }
