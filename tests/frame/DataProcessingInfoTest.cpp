// The processing information list and the two values the steps read from it.
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

using namespace tavik::zop2;

// The "true" handed in is replaced, not kept beside the fixed pair, and the other pairs keep their
// order behind it.
TEST(ProcessingInformation, BetaFlagIsAlwaysFalseAndFirst)
{
    const ProcessingInformation infos =
        makeProcessingInformation({{"datenArt", "EUER"}, {"isBetaVersion", "true"}, {"verfahren", "X"}});
    const ProcessingInformation expected{{"isBetaVersion", "false"}, {"datenArt", "EUER"}, {"verfahren", "X"}};
    EXPECT_EQ(infos, expected);
}

// A missing entry means 1, but an entry that cannot be read is an error and does not fall back to
// that default.
TEST(DataProcessingInfo, AllowMultipleDataDefaultsToOneAndRefusesNonNumbers)
{
    EXPECT_EQ(DataProcessingInfo::getAllowMultipleData(DataProcessingInfo(ProcessingInformation{{"datenArt", "EUER"}})),
              1u);
    EXPECT_EQ(
        DataProcessingInfo::getAllowMultipleData(DataProcessingInfo(ProcessingInformation{{"allowMultipleData", "3"}})),
        3u);
    // A plain boost::lexical_cast to an unsigned type accepts "-1" and wraps it to a huge number,
    // so the sign has to be refused separately.
    EXPECT_THROW(DataProcessingInfo::getAllowMultipleData(
                     DataProcessingInfo(ProcessingInformation{{"allowMultipleData", "-1"}})),
                 boost::bad_lexical_cast);
    EXPECT_THROW(DataProcessingInfo::getAllowMultipleData(
                     DataProcessingInfo(ProcessingInformation{{"allowMultipleData", "viele"}})),
                 boost::bad_lexical_cast);
}

// Missing and empty entries both give 'F'; the empty one matters because it has no first character
// to take. Of a longer word such as "Land" only the 'L' counts.
TEST(DataProcessingInfo, ValidReceiverIsTheFirstCharacterOrF)
{
    EXPECT_EQ(DataProcessingInfo::getValidReceiver(DataProcessingInfo(ProcessingInformation{})), 'F');
    EXPECT_EQ(DataProcessingInfo::getValidReceiver(DataProcessingInfo(ProcessingInformation{{"validReceiver", ""}})),
              'F');
    EXPECT_EQ(
        DataProcessingInfo::getValidReceiver(DataProcessingInfo(ProcessingInformation{{"validReceiver", "Land"}})),
        'L');
    // The first pair of a key counts.
    EXPECT_EQ(DataProcessingInfo::getValidReceiver(
                  DataProcessingInfo(ProcessingInformation{{"validReceiver", "X"}, {"validReceiver", "C"}})),
              'X');
}
