#include <gtest/gtest.h>

#include "platform/cloudkit/CKRecord.hpp"
#include "platform/cloudkit/CKServerChangeToken.hpp"

using namespace platform;

TEST(CloudRecord, FieldsAreUnsetSetOrSetToNoValue) {
    CKRecord record("Pickup", CKRecordID{"A1", CKRecordZoneID{"PickupsZone"}});
    EXPECT_FALSE(record.isSet("start"));
    record.setObject("start", CKRecordValue(Date(5)));
    record.setObject("end", std::nullopt);
    EXPECT_TRUE(record.isSet("end"));
    EXPECT_EQ(record.objectForKey("end"), std::nullopt);
    EXPECT_EQ(record.objectForKey("start"), CKRecordValue(Date(5)));
    EXPECT_EQ(record.allKeys(), std::vector<std::string>{"start"});
    EXPECT_EQ(record.recordID().zoneID.ownerName, CKCurrentUserDefaultName);
}

TEST(CloudRecord, ChangeTokensArchiveAndOnlyTheirArchiveReadsBack) {
    CKServerChangeToken token("{\"s\":3}");
    EXPECT_EQ(CKServerChangeToken::unarchive(token.archivedData()), token);
    EXPECT_EQ(CKServerChangeToken::unarchive(dataFromString("not an archive")), std::nullopt);
    EXPECT_EQ(CKServerChangeToken::unarchive(dataFromString("{\"$class\":\"NSDate\",\"payload\":\"x\"}")),
              std::nullopt);
}
