/*
 * Exercises the store of field values: how delivered occurrences map to internal ones, how rows
 * are found by the value of their index field, and which state a field has in full and partial
 * runs. Many tests fill a registry, then put one question by identifier, by path, by field key or
 * at a binding and expect equal answers. Order matters in the setup: rejected fields are marked
 * before excludeRejectedIdentifiers, and rows are stored before addIndexFieldDefaults, because
 * both calls work on what is already there. Several tests also build registries one after another
 * on a thread and check that nothing carries over.
 */
#include "RegistryFixture.h"
#include "RuleFixtureMeta.h"

#include "rules/index/BoundFieldTemplate.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/ValidierungsModus.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <thread>

using namespace kavronrules_48_0;
using rulefixture::MetaDataValidierung;
using rulefixture::RegistryFixture;

namespace {

// Builds an identifier from field, indices and occurrence. The default -2 is the number used for
// fields that belong to no occurrence, and the occurrence mapping passes it through unchanged.
RtInternalIdentifier id(const char* feld, std::vector<int32_t> indices, int32_t lfdNr = -2)
{
    return RtInternalIdentifier(feld, std::move(indices), lfdNr);
}

} // namespace

// Occurrences of an area are numbered as they first turn up, across its fields: 3 arrives first
// and becomes 1, then 1 becomes 2. S201 with occurrence 3 meets a known one and uses up no number,
// so the next new occurrence becomes 3.
TEST(UsbRegistryTest, WithoutUsbIndexFieldsNumbersInOrderOfFirstAppearance)
{
    MetaDataValidierung meta;
    UsbIndexRegistry usb(meta);
    usb.registerUsbIndexValue(id("S200", {1, 1}, 3), "5");
    usb.registerUsbIndexValue(id("S200", {1, 1}, 1), "7");
    usb.registerUsbIndexValue(id("S201", {1, 1}, 3), "x");
    EXPECT_EQ(usb.toInternalOccurrence(id("S200", {1, 1}, 3)), 1);
    EXPECT_EQ(usb.toInternalOccurrence(id("S200", {1, 1}, 1)), 2);
    // An occurrence not seen before gets the next number.
    EXPECT_EQ(usb.toInternalOccurrence(id("S200", {1, 1}, 2)), 3);
    // The way back gives the delivered number: internal 2 was delivered as 1, internal 3 as 2. For
    // an internal number that was not given out, here 9, the answer is 1.
    EXPECT_EQ(usb.toExternalOccurrence(id("S200", {1, 1}, 2)), 1);
    EXPECT_EQ(usb.toExternalOccurrence(id("S200", {1, 1}, 3)), 2);
    EXPECT_EQ(usb.toExternalOccurrence(id("S200", {1, 1}, 9)), 1);
    EXPECT_FALSE(usb.hasInvalidUsbIndex());
    for (int32_t passThrough : {0, -2}) {
        EXPECT_EQ(usb.toInternalOccurrence(id("S200", {1, 1}, passThrough)), passThrough);
        EXPECT_EQ(usb.toExternalOccurrence(id("S200", {1, 1}, passThrough)), passThrough);
    }
    // Fields of areas without occurrences keep their number.
    EXPECT_EQ(usb.toInternalOccurrence(id("E100", {1, 1}, 4)), 4);
    // Without USB index fields the text for an internal number is the delivered occurrence, so 1
    // reads "3". An unknown number reads "0".
    EXPECT_EQ(usb.usbValueText(1), "3");
    EXPECT_EQ(usb.usbValueText(42), "0");
}

// With USB index fields the values of S201 identify the occurrences of the area. S200 is no such
// field, so its "999" adds nothing and the count stays at 2.
TEST(UsbRegistryTest, UsbIndexValuesMapOccurrencesAndFlagRepeatsAndGaps)
{
    MetaDataValidierung meta(true);
    UsbIndexRegistry usb(meta);
    usb.registerUsbIndexValue(id("S201", {1, 1}, 1), "4711");
    usb.registerUsbIndexValue(id("S201", {1, 1}, 2), "815");
    usb.registerUsbIndexValue(id("S200", {1, 1}, 2), "999"); // no USB index field
    EXPECT_EQ(usb.toInternalOccurrence(id("S200", {1, 1}, 2)), 2);
    EXPECT_EQ(usb.toExternalOccurrence(id("S200", {1, 1}, 2)), 2);
    EXPECT_EQ(usb.usbValueText(1), "4711");
    EXPECT_EQ(usb.getUsbValueCount(), 2u);
    EXPECT_FALSE(usb.hasInvalidUsbIndex());

    // The same USB value again for another occurrence of the area.
    usb.registerUsbIndexValue(id("S201", {1, 1}, 3), "815");
    // Occurrence 3 brings the value that occurrence 2 already has. The registry records the repeat
    // as a flag and not as an exception, and the value is not counted a second time.
    EXPECT_TRUE(usb.hasInvalidUsbIndex());
    EXPECT_EQ(usb.getUsbValueCount(), 2u);

    // Occurrence 2 is asked for without a USB index value of its own. It still gets a number, so
    // callers can go on, but the flag is raised by the question itself: toInternalOccurrence can
    // change the registry.
    UsbIndexRegistry gap(meta);
    gap.registerUsbIndexValue(id("S201", {1, 1}, 1), "10");
    EXPECT_EQ(gap.toInternalOccurrence(id("S200", {1, 1}, 2)), 2);
    EXPECT_TRUE(gap.hasInvalidUsbIndex());

    // In this mode the text must be a number. The first test stores "x" for the same field without
    // an exception, as no USB index fields are in use there.
    EXPECT_THROW(gap.registerUsbIndexValue(id("S201", {1, 1}, 1), "zehn"), boost::bad_lexical_cast);
}

// The calls by path answer as those by identifier, value after value, with
// and without USB index fields: repeats of one occurrence, occurrences
// met again after another, a repeated USB value and an occurrence whose
// USB index field never came.
TEST(UsbRegistryTest, CallsByPathAnswerAsCallsByIdentifier)
{
    struct Wert {
        const char* feld;
        int32_t lfdNr;
        const char* text;
    };
    // Occurrence 2 comes before 1 so that order of arrival and delivered number differ. The "20"
    // of occurrence 3 repeats that of occurrence 2, and S200 brings occurrence 1 before its S201
    // does. Occurrence 4, asked for below, is not delivered at all.
    const Wert werte[] = {{"S201", 2, "20"}, {"S200", 2, "20"}, {"S201", 2, "20"}, {"S200", 1, "7"},
                          {"S201", 1, "10"}, {"S200", 2, "3"},  {"S201", 3, "20"}, {"S200", 2, "20"}};
    const int32_t gefragt[] = {2, 1, 3, 4, 2, 0, -2};
    for (const bool usbIndexFelder : {false, true}) {
        SCOPED_TRACE(usbIndexFelder);
        MetaDataValidierung meta(usbIndexFelder);
        UsbIndexRegistry nachId(meta);
        UsbIndexRegistry nachPfad(meta);
        const std::vector<int32_t> indices{1, 1};
        for (const Wert& w : werte) {
            nachId.registerUsbIndexValue(id(w.feld, indices, w.lfdNr), w.text);
            nachPfad.registerUsbIndexValue(w.feld, meta.getPfadName(w.feld), w.lfdNr, indices, w.text);
            // Compared after every value and not just at the end, so that a difference is reported
            // at the call that caused it.
            ASSERT_EQ(nachPfad.hasInvalidUsbIndex(), nachId.hasInvalidUsbIndex()) << w.feld << w.lfdNr;
            ASSERT_EQ(nachPfad.getUsbValueMap(), nachId.getUsbValueMap()) << w.feld << w.lfdNr;
        }
        // Asking can give out a number or raise the flag, so both registries must get the same
        // questions in the same order, and the flag is compared again after each.
        for (const int32_t lfdNr : gefragt) {
            EXPECT_EQ(nachPfad.toInternalOccurrence(meta.getPfadName("S200"), lfdNr, indices),
                      nachId.toInternalOccurrence(id("S200", indices, lfdNr)))
                << lfdNr;
            EXPECT_EQ(nachPfad.hasInvalidUsbIndex(), nachId.hasInvalidUsbIndex()) << lfdNr;
        }
        // Runs past the numbers given out, so the answer for an unknown internal number is
        // compared as well.
        for (int32_t n = 1; n <= 5; ++n)
            EXPECT_EQ(nachPfad.toExternalOccurrence(id("S200", indices, n)),
                      nachId.toExternalOccurrence(id("S200", indices, n)))
                << n;
    }
}

TEST(IndexFieldRecordsTest, NormalisesNumberValuesOnly)
{
    MetaDataValidierung meta;
    IndexFieldRecords records(meta);
    // Leading zeros go, zeros at the end of the decimals go, and a comma left bare goes with them:
    // "12,00" becomes "12", while "100" has no comma and keeps its zeros. The single zero before a
    // comma is dropped too, giving ",5" for "0,50", and "-0" loses its sign. These forms are keys
    // for comparing, not texts for display.
    const std::pair<const char*, const char*> faelle[] = {
        {"007", "7"}, {"12,00", "12"}, {"100", "100"}, {"-0", "0"}, {"0,50", ",5"}, {"-012,10", "-12,1"}, {"", ""},
    };
    for (const auto& [ein, aus] : faelle) EXPECT_EQ(records.normaliseIndexValue("WArt", ein), aus) << ein;
    // E102 does not hold numbers, so blank and zeros stay; stripping them would make different
    // texts equal.
    EXPECT_EQ(records.normaliseIndexValue("E102", " 0012"), " 0012");
}

TEST_F(RegistryFixture, SemanticIndexResolvesThroughIndexFieldValues)
{
    // The second index is the row, and WArt holds the value that names it. Row 2 is stored as
    // "007" and row 3 as "7", which are the same once normalised. Row 2 has no WBetrag, so the "9"
    // expected below can come from row 3 alone.
    registry.addField(id("WArt", {1, 1, 1}), "12", "12");
    registry.addField(id("WBetrag", {1, 1, 1}), "5", "5");
    registry.addField(id("WArt", {1, 2, 1}), "7", "007");
    registry.addField(id("WArt", {1, 3, 1}), "7", "7"); // the later row wins
    registry.addField(id("WBetrag", {1, 3, 1}), "9", "9");

    // Carries kIndexSemantisch in place of the row number and the wanted index value in the spec;
    // the registry has to replace the placeholder before it can look anything up.
    const auto semantic = [](const char* value) {
        return RtInternalIdentifier("WBetrag", {1, kIndexSemantisch, 1}, -2, "", SemanticIndexSpec(std::string(value)));
    };
    // The value asked for is normalised as well: "12,0" becomes "12" and leads to row 1.
    EXPECT_EQ(registry.findValue(semantic("12,0")), "5");
    EXPECT_EQ(registry.findValue(semantic("07")), "9");
    EXPECT_FALSE(registry.hasValue(semantic("8")));
    // When no row has the value, the placeholder turns into kIndexNichtGefunden and not into a
    // real row number, so the lookup cannot hit a wrong row.
    EXPECT_EQ(registry.resolveSemanticIndex(semantic("8")).getIndices()[1], kIndexNichtGefunden);
    // This call changes just the field, from WBetrag to the index field WArt of the same group;
    // the placeholder stays unresolved in the indices.
    EXPECT_EQ(registry.indexFieldIdentifierOf(semantic("8")).getFeldId(), "WArt");
    EXPECT_EQ(registry.indexFieldIdentifierOf(semantic("8")).getIndices(),
              (std::vector<int32_t>{1, kIndexSemantisch, 1}));
    // The result holds normalised values without repeats, so three rows give two entries. In an
    // iteration state the occurrence comes first, which puts the row at position 2 and not at 1 as
    // in an identifier.
    EXPECT_EQ(registry.valuesOfIndexFields({"/AV/WG"}, IterationState({-2, 1, 0, 1}, "")),
              (std::set<std::string>{"12", "7"}));
    // Binding to "12" writes the number of its row, 1, at level 2 and keeps the value as the name;
    // the other levels stay as they were.
    const IterationState bound =
        registry.iterationStateForIndexValue(IterationState({-2, 1, 0, 1}, ""), "/AV/WG", 2, "12");
    EXPECT_EQ(bound.getIndices(), (std::vector<int32_t>{-2, 1, 1, 1}));
    EXPECT_EQ(bound.getName(), "12");
}

// The formal check hands values over by their parts: the index-field
// records must see them as values given by identifier.
TEST_F(RegistryFixture, ValuesGivenByTheirPartsRecordIndexRowsAndDefaults)
{
    // Passes one text as both the delivered and the converted value, since these cases need no
    // difference between the two.
    const auto teile = [](FieldStateRegistry& r, const char* feld, std::vector<int32_t> indices, const char* text) {
        r.addPlainField(feld, -2, indices, text, text);
    };
    teile(registry, "WArt", {1, 1, 1}, "12");
    teile(registry, "WBetrag", {1, 1, 1}, "5");
    teile(registry, "WArt", {1, 3, 1}, "7");
    teile(registry, "WBetrag", {1, 3, 1}, "9");
    // Row 4 has no WArt. It is out of reach by index value but must still be found by its row
    // number, as checked below.
    teile(registry, "WBetrag", {1, 4, 1}, "4");
    registry.addIndexFieldDefaults();

    const auto semantic = [](const char* value) {
        return RtInternalIdentifier("WBetrag", {1, kIndexSemantisch, 1}, -2, "", SemanticIndexSpec(std::string(value)));
    };
    EXPECT_EQ(registry.findValue(semantic("12")), "5");
    EXPECT_EQ(registry.findValue(semantic("7")), "9");
    // The indices passed are those above the row level, here {1}, and the result is the row number
    // itself.
    EXPECT_EQ(registry.findRowByIndexValue("/AV/WG", {1}, "12"), 1);
    EXPECT_EQ(registry.findValue(id("WBetrag", {1, 4, 1})), "4");
    EXPECT_EQ(registry.fieldStateInRun(id("WArt", {1, 3, 1}), false), FieldStateRegistry::Stored);

    // A second registry is needed for the default, because the first one holds several rows and
    // the default is for a group with a single row.
    FieldStateRegistry eineZeile(meta, modus, darstellung);
    teile(eineZeile, "WBetrag", {1, 2, 1}, "5");
    eineZeile.addIndexFieldDefaults();
    EXPECT_EQ(eineZeile.findValue(id("WArt", {1, 2, 1})), "1");
}

// The default is the fixed value "1" and not the row number: the only row here is row 2, and its
// WArt still reads "1".
TEST_F(RegistryFixture, SingleRowWithoutIndexFieldGetsItsDefault)
{
    registry.addField(id("WBetrag", {1, 2, 1}), "5", "5");
    registry.addIndexFieldDefaults();
    EXPECT_EQ(registry.findValue(id("WArt", {1, 2, 1})), "1");

    // With two rows neither gets the default. Otherwise both would carry the index value 1 and a
    // lookup by value could not tell them apart.
    FieldStateRegistry zweiZeilen(meta, modus, darstellung);
    zweiZeilen.addField(id("WBetrag", {1, 2, 1}), "5", "5");
    zweiZeilen.addField(id("WBetrag", {1, 3, 1}), "6", "6");
    zweiZeilen.addIndexFieldDefaults();
    EXPECT_FALSE(zweiZeilen.hasValue(id("WArt", {1, 2, 1})));
    EXPECT_FALSE(zweiZeilen.hasValue(id("WArt", {1, 3, 1})));
}

// Goes through the three states. Stored means a value is there, Absent that the field may be read
// but has no value, and NotAccessible that no statement about it is possible, either because its
// value was rejected or because a partial run does not cover it.
TEST_F(RegistryFixture, FieldStatesOverFullAndPartialRuns)
{
    registry.addField(id("E100", {1, 1}), "1", "1");
    registry.addField(id("E101", {1, 1}), "2", "2");
    registry.markFormallyInvalid(RtExternalIdentifier("/EUER/Allg/E102", {1, 1}, -2));
    registry.excludeRejectedIdentifiers();

    EXPECT_EQ(registry.fieldState(id("E100", {1, 1}), true), FieldStateRegistry::Stored);
    EXPECT_EQ(registry.fieldState(id("E110", {1, 3}), true), FieldStateRegistry::Absent);
    EXPECT_EQ(registry.fieldState(id("E102", {1, 1}), false), FieldStateRegistry::NotAccessible);
    // The enclosing container of a rejected value only fails strict questions.
    EXPECT_EQ(registry.fieldState(id("/EUER/Allg", {1}), true), FieldStateRegistry::NotAccessible);
    EXPECT_EQ(registry.fieldState(id("/EUER/Allg", {1}), false), FieldStateRegistry::Absent);

    // From here on a field must have been named as relevant to be accessible. E101 still has its
    // stored value, yet it reads as NotAccessible.
    registry.setPartialRun();
    registry.addRelevantIdentifier(id("E100", {1, 1}));
    EXPECT_EQ(registry.fieldState(id("E100", {1, 1}), true), FieldStateRegistry::Stored);
    EXPECT_EQ(registry.fieldState(id("E101", {1, 1}), true), FieldStateRegistry::NotAccessible);
    // Index 0 in a relevant identifier covers all rows, so row 7 is accessible and merely has no
    // value.
    registry.addRelevantIdentifier(id("E110", {1, 0}));
    EXPECT_EQ(registry.fieldState(id("E110", {1, 7}), true), FieldStateRegistry::Absent);
    EXPECT_EQ(registry.fieldState(id("/EUER/Posten", {1}), false), FieldStateRegistry::NotAccessible);
    // Naming E110 alone left its container inaccessible; collecting with true takes in the
    // enclosing containers too, and /EUER/Posten changes from NotAccessible to Absent.
    registry.collectRelevantIdentifiers(id("E110", {1, 7}), true);
    EXPECT_EQ(registry.fieldState(id("/EUER/Posten", {1}), true), FieldStateRegistry::Absent);
    // Still excluded as the ancestor of the rejected value, whatever is relevant.
    registry.collectRelevantIdentifiers(id("E100", {1, 1}), true);
    EXPECT_EQ(registry.fieldState(id("/EUER", {1}), true), FieldStateRegistry::NotAccessible);
}

TEST_F(RegistryFixture, LevelMaximaAreasAndOccurrences)
{
    EXPECT_EQ(registry.getUsbCount(), 0);
    EXPECT_EQ(registry.getMaxOccurrences({"SE"}), 0);
    registry.addField(id("E110", {1, 12}), "1", "1");
    registry.addField(id("WBetrag", {1, 4, 1}), "1", "1");
    // E110 and WBetrag are stored without an occurrence and so leave the count at 0.
    EXPECT_EQ(registry.getUsbCount(), 0);
    registry.addField(id("S200", {1, 1}, 2), "1", "1");
    registry.addField(id("S200", {2, 1}, 2), "1", "1");
    registry.addField(id("S201", {1, 1}, 1), "x", "x");

    // The last index is the line and is kept apart: the 12 of E110 shows up in getMaxZeile but not
    // at level 1, where the row 4 of WBetrag is the largest. A level that no value reaches, such
    // as 5, answers 1 and not 0.
    EXPECT_EQ(registry.getMaxZeile(), 12);
    EXPECT_EQ(registry.getMaxIndexOfLevel(0), 2);
    EXPECT_EQ(registry.getMaxIndexOfLevel(1), 4);
    EXPECT_EQ(registry.getMaxIndexOfLevel(5), 1);
    EXPECT_EQ(registry.getMaxIndex(0), 2);
    EXPECT_EQ(registry.getUsbCount(), 2);
    EXPECT_EQ(registry.getMaxOccurrences({"EUER", "SE"}), 2);
    // Occurrence 2 was stored with first indices 1 and 2, hence size 2. An occurrence that is not
    // there has size 0.
    EXPECT_EQ(registry.getOccurrenceSize("SE", 2), 2);
    EXPECT_EQ(registry.getOccurrenceSize("SE", 3), 0);
    EXPECT_TRUE(registry.isAreaPresent("AV"));
    EXPECT_FALSE(registry.isAreaPresent("SZ"));

    // Keys in the index start with the occurrence, followed by the indices. The second argument
    // names an index level whose number is to be ignored, counted after the occurrence, and -1
    // asks for an exact match. Beginnings of a stored key are found, as {-2, 1, 4} is, but keys
    // longer than a stored one are not.
    OccurrenceIndex& index = registry.getOccurrenceIndex();
    EXPECT_TRUE(index.contains({-2, 1, 4}, -1));
    EXPECT_FALSE(index.contains({-2, 1, 3}, -1));
    EXPECT_TRUE(index.contains({-2, 1, 4, 1}, 0)); // any first index
    EXPECT_FALSE(index.contains({-2, 1, 4, 1, 1, 1}, -1));
    EXPECT_FALSE(index.contains({-2, 1, 4, 1, 1, 1}, 0));
    // Values stored after a level was widened are found there too.
    registry.addField(id("WBetrag", {3, 5, 1}), "1", "1");
    // Level 0 was already asked with a wildcard above, before row 5 existed. A widened copy that
    // was not kept up to date by addField would miss it.
    EXPECT_TRUE(index.contains({-2, 9, 5}, 0));
}

// An index that ends hands its room to the thread's next one, which must
// know none of its keys, widened copies or the key it added last.
TEST(OccurrenceIndexTest, TheThreadsNextIndexKnowsNoneOfTheLastOnesKeys)
{
    {
        // Lives in a block of its own so that it is destroyed before the next index is made; that
        // handover is what the test is about.
        OccurrenceIndex last;
        last.add(1, std::vector<int32_t>{2, 3});
        last.add(4, std::vector<int32_t>{5, 6, 7});
        // The 9 is ignored at level 0, so the stored {1, 2, 3} matches. The question also makes
        // the index build its widened copy, which must not survive into the next one.
        EXPECT_TRUE(last.contains({1, 9, 3}, 0));
    }
    OccurrenceIndex next;
    EXPECT_FALSE(next.contains({1, 2, 3}, -1));
    EXPECT_FALSE(next.contains({4, 5}, -1));
    EXPECT_FALSE(next.contains({1, 9, 3}, 0));
    // Adds the very key that the former index added last. If a memory of the last key were left
    // over, this add would be taken for a repeat and skipped, and the two lookups that follow
    // would fail.
    next.add(4, std::vector<int32_t>{5, 6, 7});
    EXPECT_TRUE(next.contains({4, 5, 6, 7}, -1));
    EXPECT_TRUE(next.contains({4, 5}, -1));
    EXPECT_FALSE(next.contains({1, 2}, -1));
}

TEST_F(RegistryFixture, ExternalIdentifiersCarryPathAndDeliveredOccurrence)
{
    // The delivered occurrence 3 is the first to appear and becomes internal 1, so the identifier
    // built from internal 1 must carry 3 again.
    registry.getUsbIndexRegistry().registerUsbIndexValue(id("S200", {1, 1}, 3), "1");
    const RtExternalIdentifier ext = registry.toExternalIdentifier(id("S200", {1, 1}, 1));
    EXPECT_EQ(ext.getName(), "/SE/Allg/S200");
    EXPECT_EQ(ext.getLfdNr(), 3);
    // The way back turns the path into the field but leaves the occurrence as delivered. A caller
    // that needs the internal number has to map it with toInternalOccurrence.
    const RtInternalIdentifier back = registry.toInternalIdentifier(RtExternalIdentifier("/SE/Allg/S200", {1, 1}, 3));
    EXPECT_EQ(back.getFeldId(), "S200");
    EXPECT_EQ(back.getLfdNr(), 3);
}

// A finding's identifier written straight into the caller's buffers is the
// one toExternalIdentifier makes of identifierAt: path, indices (appended
// to what the buffers hold) and the occurrence as the usb registry maps it,
// with and without USB index fields. A binding the shortcut does not take
// leaves the buffers as they were.
TEST(RegistryTest, ExternalIdentifierAtABindingIsTheOneMadeOfTheIdentifiers)
{
    // A binding starts with the occurrence, followed by the indices. direkt tells whether the
    // shortcut takes it: unknown occurrences, 0 and a binding without indices are taken, but
    // unresolved placeholders and an empty binding are not.
    struct Fall {
        const char* feld;
        IndexList bindung;
        bool direkt;
    };
    const Fall faelle[] = {
        {"S200", {3, 1, 1}, true},
        {"S201", {1, 1, 1}, true},
        {"S200", {2, 1, 1}, true},
        {"S200", {9, 1, 1}, true},
        {"S200", {0, 1, 1}, true},
        {"E110", {kKeinVorkommen, 1, 42}, true},
        {"WBetrag", {kKeinVorkommen, 1, 2, 1}, true},
        {"S200", {4}, true},
        {"WBetrag", {kKeinVorkommen, 1, kIndexNachName, 1}, false},
        {"WBetrag", {kKeinVorkommen, 1, kIndexSemantisch, 1}, false},
        {"S200", {}, false},
    };
    for (const bool usbIndexFelder : {false, true}) {
        MetaDataValidierung meta(usbIndexFelder);
        ValidierungsModus modus;
        DarstellungsInformationIntern darstellung{',', DarstellungsInformation(), 2019};
        FieldStateRegistry registry(meta, modus, darstellung);
        registry.addField(id("WArt", {1, 2, 1}), "12", "12");
        UsbIndexRegistry& usb = registry.getUsbIndexRegistry();
        // Occurrences arrive in the order 3, 1, 2, so without USB index fields internal and
        // delivered numbers differ: internal 1 goes out as 3. If they were equal, a forgotten
        // mapping would go unnoticed.
        usb.registerUsbIndexValue(id("S201", {1, 1}, 3), "30");
        usb.registerUsbIndexValue(id("S201", {1, 1}, 1), "10");
        usb.registerUsbIndexValue(id("S200", {1, 1}, 2), "20");
        for (const Fall& f : faelle) {
            SCOPED_TRACE(std::string(f.feld) + " " + std::to_string(f.bindung.size()) + " " +
                         std::to_string(usbIndexFelder));
            const IterationState bindung(f.bindung, "12");
            // The buffers start out filled, so appending can be told from overwriting, and a
            // refused binding from one that clears them.
            std::string name = "vorher";
            std::vector<int32_t> indices{7};
            int32_t lfdNr = 77;
            ASSERT_EQ(registry.appendExternalIdentifierAt(f.feld, bindung, name, indices, &lfdNr), f.direkt);
            if (!f.direkt) {
                EXPECT_EQ(name, "vorher");
                EXPECT_EQ(indices, std::vector<int32_t>{7});
                EXPECT_EQ(lfdNr, 77);
                continue;
            }
            // Builds the same identifier the long way. Path and indices must follow what the
            // buffers held, while the occurrence replaces the 77.
            const RtExternalIdentifier ext =
                registry.toExternalIdentifier(identifierAt(f.feld, bindung, std::string(), SemanticIndexSpec()));
            EXPECT_EQ(name, "vorher" + ext.getName());
            std::vector<int32_t> erwartet{7};
            erwartet.insert(erwartet.end(), ext.getIndices().begin(), ext.getIndices().end());
            EXPECT_EQ(indices, erwartet);
            EXPECT_EQ(lfdNr, ext.getLfdNr());
            // Without a place for the occurrence only the name and indices come.
            std::string ohne;
            std::vector<int32_t> ohneIndices;
            // A null pointer for the occurrence is allowed and does not change whether the
            // shortcut is taken.
            ASSERT_TRUE(registry.appendExternalIdentifierAt(f.feld, bindung, ohne, ohneIndices, nullptr));
            EXPECT_EQ(ohne, ext.getName());
            EXPECT_EQ(ohneIndices, ext.getIndices());
        }
    }
}

TEST_F(RegistryFixture, StoredValuesKeepTheFirstDeliveryUnderTheirExactKey)
{
    // The first text is the one delivered, the second the converted value; findDeliveredText and
    // findValue give them back separately.
    registry.addField(id("E100", {1, 1}), "5,00", "5.00");
    registry.addField(id("E100", {1, 1}), "7", "7"); // a second delivery of the key is ignored
    for (int32_t line = 1; line <= 300; ++line)      // enough to grow the table several times
        registry.addField(id("E110", {1, line}), std::to_string(line), std::to_string(line));

    EXPECT_EQ(registry.findValue(id("E100", {1, 1})), "5.00");
    EXPECT_EQ(registry.findDeliveredText(id("E100", {1, 1})), "5,00");
    for (int32_t line = 1; line <= 300; ++line)
        ASSERT_EQ(registry.findValue(id("E110", {1, line})), std::to_string(line)) << line;
    // Each probe departs from a stored key in one respect: an unknown line, an index too many, an
    // index too few, another occurrence, another field. None may be answered by a key that is
    // merely similar.
    const RtInternalIdentifier missing[] = {
        id("E110", {1, 301}), id("E110", {1, 1, 1}), id("E110", {1}), id("E110", {1, 1}, 1), id("E111", {1, 1}),
    };
    for (const auto& m : missing) {
        EXPECT_FALSE(registry.hasValue(m)) << m.getFeldId() << " " << m.getIndices().size() << " " << m.getLfdNr();
        EXPECT_EQ(registry.findDeliveredText(m), "");
    }
    // An identifier with a spec the registry cannot resolve meets only a key
    // stored with that spec.
    const RtInternalIdentifier withSpec("E100", {1, 1}, -2, "", SemanticIndexSpec(std::string("x")));
    EXPECT_FALSE(registry.hasValue(withSpec));
    registry.addField(withSpec, "9", "9");
    EXPECT_EQ(registry.findValue(withSpec), "9");
    EXPECT_EQ(registry.findValue(id("E100", {1, 1})), "5.00");
}

TEST_F(RegistryFixture, FieldSummariesFollowStoredAndExcludedValues)
{
    EXPECT_FALSE(registry.holdsAnyValue("E100"));
    EXPECT_TRUE(registry.readsAbsentEverywhere("E100"));
    registry.addField(id("E100", {1, 1}), "1", "1");
    registry.markFormallyInvalid(RtExternalIdentifier("/EUER/Allg/E102", {1, 1}, -2));
    registry.excludeRejectedIdentifiers();

    EXPECT_TRUE(registry.holdsAnyValue("E100"));
    EXPECT_FALSE(registry.holdsAnyValue("E102"));
    EXPECT_FALSE(registry.holdsAnyValue("/EUER/Allg"));
    // Nothing is stored for E102, yet it does not read as absent everywhere, because one of its
    // places was rejected. The same goes for the containers above it, while fields without values
    // or exclusions stay absent.
    const std::pair<const char*, bool> absentEverywhere[] = {
        {"E100", false}, {"E102", false}, {"/EUER/Allg", false}, {"/EUER", false}, {"E101", true}, {"E110", true},
    };
    for (const auto& [feld, want] : absentEverywhere) EXPECT_EQ(registry.readsAbsentEverywhere(feld), want) << feld;
    EXPECT_EQ(registry.areaOfField("E110"), "EUER");
    EXPECT_EQ(registry.pathOfField("E110"), "/EUER/Posten/E110");
    EXPECT_EQ(registry.getMaxOccurrencesOfArea("EUER"), 0); // stored under -2
    // A field that the metadata does not know is reported by an exception; an empty path could be
    // taken for a real answer.
    EXPECT_THROW(registry.pathOfField("E999"), std::invalid_argument);

    registry.setPartialRun();
    // In a partial run E101 may read as NotAccessible, so the shortcut "absent everywhere" must no
    // longer be given for it.
    EXPECT_FALSE(registry.readsAbsentEverywhere("E101"));
}

// A registry after another on the same thread knows nothing of its values
// or exclusions, by name or by key, and keeps its own apart.
TEST_F(RegistryFixture, ARegistryAfterAnotherKnowsOnlyItsOwnValues)
{
    using Key = FieldStateRegistry::FieldKey;
    // Keys belong to the names and not to a registry, so the same key is valid for every registry
    // made below. That is why values left under a key would show up in the next one.
    const Key e100 = FieldStateRegistry::keyOf("E100");
    const Key e102 = FieldStateRegistry::keyOf("E102");
    const Key e101 = FieldStateRegistry::keyOf("E101");
    // Several rounds, so that each registry after the first is built where another has already
    // left its storage behind.
    for (int runde = 0; runde < 3; ++runde) {
        {
            FieldStateRegistry frueher(meta, modus, darstellung);
            frueher.addField(id("E100", {1, 1}), "1", "1");
            frueher.addField(id("E101", {1, 1}), "2", "2");
            frueher.markFormallyInvalid(RtExternalIdentifier("/EUER/Allg/E102", {1, 1}, -2));
            frueher.excludeRejectedIdentifiers();
            // A key given out meanwhile lies above every table made so far.
            (void)FieldStateRegistry::keyOf("ein Name weit oben " + std::to_string(runde));
            frueher.addField(id("E110", {1, 1}), "4", "4");
            EXPECT_TRUE(frueher.holdsAnyValue(e100));
        }
        FieldStateRegistry spaeter(meta, modus, darstellung);
        EXPECT_FALSE(spaeter.holdsAnyValue(e100));
        EXPECT_FALSE(spaeter.holdsAnyValue("E100"));
        EXPECT_FALSE(spaeter.holdsAnyValue(FieldStateRegistry::keyOf("E110")));
        EXPECT_TRUE(spaeter.readsAbsentEverywhere(e102));
        EXPECT_EQ(spaeter.storedValue(e101, -2, std::vector<int32_t>{1, 1}), nullptr);
        EXPECT_EQ(spaeter.fieldStateInRun(e102, -2, std::vector<int32_t>{1, 1}, true), FieldStateRegistry::Absent);
        // Storing one field anew must bring back neither its former value "2" nor the other fields
        // of the earlier registry.
        spaeter.addField(id("E101", {1, 1}), "3", "3");
        EXPECT_EQ(spaeter.findValue(e101, -2, std::vector<int32_t>{1, 1}), "3");
        EXPECT_FALSE(spaeter.holdsAnyValue(e100));
    }
}

TEST_F(RegistryFixture, LookupsByFieldKeyAnswerAsLookupsByIdentifier)
{
    registry.addField(id("E100", {1, 1}), "5,00", "5.00");
    registry.addField(id("E110", {1, 3}), "x", "x");
    registry.addField(id("S200", {1, 1}, 2), "7", "7");
    registry.markFormallyInvalid(RtExternalIdentifier("/EUER/Allg/E102", {1, 1}, -2));
    registry.excludeRejectedIdentifiers();

    // strictState is the expected answer to a strict question in a full run. The probes also cover
    // a wrong row, a wrong occurrence, indices that are too short, a container and a name missing
    // from the metadata.
    struct Probe {
        RtInternalIdentifier id;
        int32_t strictState;
    };
    const Probe probes[] = {
        {id("E100", {1, 1}), FieldStateRegistry::Stored},
        {id("E100", {1, 2}), FieldStateRegistry::Absent},
        {id("E100", {1, 1}, 1), FieldStateRegistry::Absent},
        {id("E110", {1, 3}), FieldStateRegistry::Stored},
        {id("E110", {1}), FieldStateRegistry::Absent},
        {id("S200", {1, 1}, 2), FieldStateRegistry::Stored},
        {id("E102", {1, 1}), FieldStateRegistry::NotAccessible},
        {id("E102", {1, 2}), FieldStateRegistry::Absent},
        // The container of a refused value fails only strict questions.
        {id("/EUER/Allg", {1}), FieldStateRegistry::NotAccessible},
        {id("E999", {1, 1}), FieldStateRegistry::Absent},
    };
    // Puts each question twice, by key with separate parts and by identifier, and compares the
    // answers. It does not know which answer is right, so it can be used again in the partial run,
    // where strictState no longer applies.
    const auto sameAnswers = [&](const RtInternalIdentifier& p, const std::string& context) {
        const FieldStateRegistry::FieldKey key = FieldStateRegistry::keyOf(p.getFeldId());
        for (bool strict : {false, true}) {
            const int32_t state = registry.fieldStateInRun(p, strict);
            EXPECT_EQ(registry.fieldStateInRun(key, p.getLfdNr(), p.getIndices(), strict), state)
                << context << " strict " << strict;
            // Starts as null for each question, because readInRun may set it just for a stored
            // value. The "-" makes a null pointer comparable and cannot be confused with a text of
            // the probes.
            const std::string* value = nullptr;
            EXPECT_EQ(registry.readInRun(key, p.getLfdNr(), p.getIndices(), strict, value), state) << context;
            EXPECT_EQ(value ? *value : "-", state == FieldStateRegistry::Stored ? registry.findValue(p) : "-")
                << context;
            EXPECT_EQ(registry.accessibleInRun(key, p.getLfdNr(), p.getIndices(), strict),
                      isAccessibleInRun(registry, p, strict))
                << context << " strict " << strict;
        }
        EXPECT_EQ(registry.hasValue(key, p.getLfdNr(), p.getIndices()), registry.hasValue(p)) << context;
        EXPECT_EQ(registry.findValue(key, p.getLfdNr(), p.getIndices()), registry.findValue(p)) << context;
        EXPECT_EQ(registry.findDeliveredText(key, p.getLfdNr(), p.getIndices()), registry.findDeliveredText(p))
            << context;
        const std::string* stored = registry.storedValue(key, p.getLfdNr(), p.getIndices());
        EXPECT_EQ(stored != nullptr, registry.hasValue(p)) << context;
        EXPECT_EQ(registry.holdsAnyValue(key), registry.holdsAnyValue(p.getFeldId())) << context;
        EXPECT_EQ(registry.readsAbsentEverywhere(key), registry.readsAbsentEverywhere(p.getFeldId())) << context;
    };
    for (const Probe& p : probes) {
        const std::string context = p.id.getFeldId() + " " + std::to_string(p.id.getIndices().size());
        EXPECT_EQ(registry.fieldStateInRun(FieldStateRegistry::keyOf(p.id.getFeldId()), p.id.getLfdNr(),
                                           p.id.getIndices(), true),
                  p.strictState)
            << context;
        sameAnswers(p.id, context);
    }
    EXPECT_EQ(registry.findDeliveredText(FieldStateRegistry::keyOf("E100"), -2, std::vector<int32_t>{1, 1}), "5,00");

    registry.setPartialRun();
    // With E100 as the sole relevant field most probes change their state; what is checked here is
    // that both ways of asking change alike.
    registry.addRelevantIdentifier(id("E100", {1, 1}));
    for (const Probe& p : probes) sameAnswers(p.id, "partial " + p.id.getFeldId());
}

TEST(FieldKeyTest, KeysAreOnePerNameAcrossThreads)
{
    const std::vector<std::string> names = {"E100", "E101", "/EUER/Allg", "", "E100x"};
    // One list per thread, created before the threads start, so they share nothing but the names
    // and the key table behind keyOf.
    std::vector<std::vector<FieldStateRegistry::FieldKey>> seen(4);
    std::vector<std::thread> threads;
    for (auto& keys : seen)
        threads.emplace_back([&names, &keys] {
            for (const std::string& name : names) keys.push_back(FieldStateRegistry::keyOf(name));
        });
    for (auto& t : threads) t.join();
    for (const auto& keys : seen) EXPECT_EQ(keys, seen[0]);
    // Keys must lead back to their names and differ in pairs. The empty name and "E100x", which
    // begins like "E100", are ordinary names here.
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(FieldStateRegistry::nameOfKey(seen[0][i]), names[i]);
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(seen[0][i], seen[0][j]);
    }
}

TEST_F(RegistryFixture, StoredValuesAreFoundWhateverTheOrderOfArrivalAndOfLookup)
{
    // Lines 1..40 of two fields, both in the orders given; a repeated key
    // keeps its first delivery, and a key of another length is its own.
    const std::vector<int32_t> ascending = [] {
        std::vector<int32_t> v;
        for (int32_t line = 1; line <= 40; ++line) v.push_back(line);
        return v;
    }();
    std::vector<int32_t> descending(ascending.rbegin(), ascending.rend());
    std::vector<int32_t> shuffled = ascending;
    // A fixed calculation replaces random numbers, so a failure can be repeated. Since it does
    // nothing but swap, each line still occurs exactly once.
    for (std::size_t i = 0; i < shuffled.size(); ++i) std::swap(shuffled[i], shuffled[(i * 17 + 5) % shuffled.size()]);
    std::vector<int32_t> lateRepeats = ascending;
    lateRepeats.insert(lateRepeats.end(), {7, 1, 40});
    const std::pair<const char*, std::vector<int32_t>> orders[] = {
        {"ascending", ascending},
        {"descending", descending},
        {"shuffled", shuffled},
        {"late repeats", lateRepeats},
    };
    for (const auto& [name, order] : orders) {
        FieldStateRegistry r(meta, modus, darstellung);
        std::map<int32_t, std::string> first;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::string text = std::to_string(order[i]) + "/" + std::to_string(i);
            first.try_emplace(order[i], text);
            r.addField(id("E110", {1, order[i]}), text, text);
            // The "c" marks the converted value, so an answer that mixes up delivered and
            // converted text fails.
            r.addField(id("E111", {1, order[i]}), text, "c" + text);
        }
        r.addField(id("E110", {1}), "kurz", "kurz");
        const FieldStateRegistry::FieldKey key = FieldStateRegistry::keyOf("E111");
        // Lookups ascending, with a missing line between, then jumping about.
        std::vector<int32_t> lookups;
        // 0, 41 and 42 were not stored, so lookups miss before the first and after the last line
        // as well.
        for (int32_t line = 0; line <= 42; ++line) lookups.push_back(line);
        for (int32_t line : shuffled) lookups.push_back(line);
        for (int32_t line : lookups) {
            const auto hit = first.find(line);
            const std::string want = hit != first.end() ? hit->second : "";
            ASSERT_EQ(r.findValue(id("E110", {1, line})), want) << name << " " << line;
            ASSERT_EQ(r.findDeliveredText(key, -2, std::vector<int32_t>{1, line}), want) << name << " " << line;
            ASSERT_EQ(r.findValue(key, -2, std::vector<int32_t>{1, line}), want.empty() ? "" : "c" + want)
                << name << " " << line;
        }
        EXPECT_EQ(r.findValue(id("E110", {1})), "kurz") << name;
        EXPECT_FALSE(r.hasValue(id("E110", {2, 1}))) << name;
        EXPECT_FALSE(r.hasValue(id("E110", {1, 1}, 1))) << name;
    }
}

TEST_F(RegistryFixture, LargeIndicesAreStoredAndNeverMistakenForSmallOnes)
{
    // Keys are packed small while they fit; a probe beyond that range must
    // not meet a small key with the same low bits, before or after a large
    // key arrives.
    registry.addField(id("E110", {1, 5}), "fuenf", "fuenf");
    registry.addField(id("E110", {1, 7}), "sieben", "sieben");
    EXPECT_FALSE(registry.hasValue(id("E110", {1, 65541}))); // 65541 = 5 + 2^16
    registry.addField(id("E110", {1, 70000}), "gross", "gross");
    registry.addField(id("E110", {1, 6}), "sechs", "sechs"); // out of order after growing
    registry.addField(id("E110", {1, 70000}, 40000), "lfd", "lfd");
    // By now the large keys are in, so the probes test the other direction: 4464 has the low 16
    // bits of 70000, and the occurrence 40000 - 65536 has those of 40000. Both must miss, and the
    // small keys stored earlier must still be found.
    const std::pair<RtInternalIdentifier, const char*> cases[] = {
        {id("E110", {1, 5}), "fuenf"},
        {id("E110", {1, 6}), "sechs"},
        {id("E110", {1, 7}), "sieben"},
        {id("E110", {1, 70000}), "gross"},
        {id("E110", {1, 70000}, 40000), "lfd"},
        {id("E110", {1, 65541}), ""},
        {id("E110", {1, 4464}), ""}, // 70000 - 2^16
        {id("E110", {1, 70000}, 40000 - 65536), ""},
    };
    for (const auto& [probe, want] : cases)
        EXPECT_EQ(registry.findValue(probe), want) << probe.getIndices()[1] << " " << probe.getLfdNr();
}

TEST_F(RegistryFixture, ValuesStoredThroughATargetAnswerAsThoseStoredByName)
{
    // Two fields of one area take turns over occurrences and first
    // indices, so that the area's occurrences see repeats from either
    // field and changes from the other.
    struct Value {
        const char* feld;
        std::vector<int32_t> indices;
        int32_t lfdNr;
        const char* text;
    };
    // The last value for S200, "h", repeats the key of "a" after other occurrences and first
    // indices have come between. The two E110 values arrive with descending lines and belong to
    // another area.
    const Value values[] = {
        {"S200", {1, 1}, 1, "a"},  {"S201", {1, 1}, 1, "b"},  {"S201", {2, 1}, 1, "c"}, {"S200", {2, 1}, 1, "d"},
        {"S200", {1, 1}, 3, "e"},  {"S201", {1, 1}, 2, "f"},  {"S200", {1, 1}, 2, "g"}, {"S200", {1, 1}, 1, "h"},
        {"E110", {1, 4}, -2, "i"}, {"E110", {1, 2}, -2, "j"},
    };
    FieldStateRegistry byTarget(meta, modus, darstellung);
    std::map<std::string, FieldStateRegistry::PlainTarget> targets;
    for (const Value& v : values) {
        registry.addPlainField(v.feld, v.lfdNr, v.indices, v.text, v.text);
        auto [target, neu] = targets.try_emplace(v.feld);
        // The target is fetched once for each field and then reused, even after values were stored
        // through the other targets, so it must stay valid while the registry grows.
        if (neu) target->second = byTarget.plainTarget(v.feld);
        byTarget.addPlainField(target->second, v.lfdNr, v.indices, v.text, v.text);
    }
    // Runs from -2 to 4 to compare occurrences that exist with those that do not.
    for (int32_t lfdNr = -2; lfdNr <= 4; ++lfdNr)
        EXPECT_EQ(byTarget.getOccurrenceSize("SE", lfdNr), registry.getOccurrenceSize("SE", lfdNr)) << lfdNr;
    EXPECT_EQ(registry.getOccurrenceSize("SE", 1), 2);
    EXPECT_EQ(byTarget.getMaxOccurrences({"SE", "EUER"}), 3);
    EXPECT_EQ(byTarget.getMaxZeile(), registry.getMaxZeile());
    for (const Value& v : values) {
        const RtInternalIdentifier probe = id(v.feld, v.indices, v.lfdNr);
        EXPECT_EQ(byTarget.findValue(probe), registry.findValue(probe)) << v.text;
        EXPECT_EQ(byTarget.fieldStateInRun(FieldStateRegistry::keyOf(v.feld), v.lfdNr, v.indices, true),
                  FieldStateRegistry::Stored)
            << v.text;
    }
    EXPECT_EQ(byTarget.findValue(id("S200", {1, 1}, 1)), "a"); // the repeat kept the first delivery
    // A target that did not come from plainTarget names no field and is refused with an exception.
    EXPECT_THROW(byTarget.addPlainField(FieldStateRegistry::PlainTarget(), 1, std::vector<int32_t>{1, 1}, "x", "x"),
                 std::invalid_argument);
}

TEST_F(RegistryFixture, ManyDistinctTextsKeepEachValueItsOwn)
{
    // Many distinct texts, with texts repeated near and far between them;
    // the second half is stored after the registry gave up its memo of
    // texts, and meets texts of the first half again.
    constexpr int32_t kLines = 250000;
    // Every third line is "X". The others repeat at a distance of 125000 lines: 2 and 125002 both
    // deliver "2,5".
    const auto delivered = [](int32_t line) {
        return line % 3 == 0 ? std::string("X") : std::to_string(line % (kLines / 2)) + ",5";
    };
    const auto converted = [](int32_t line) {
        return line % 3 == 0   ? std::string("X")
               : line % 7 == 0 ? std::to_string(line % 11)
                               : std::to_string(line) + ".5";
    };
    for (int32_t line = 1; line <= kLines; ++line) {
        // Called halfway through on purpose: storing must still work afterwards, and the values
        // stored before must not change.
        if (line == kLines / 2) registry.valuesStored();
        registry.addPlainField("E110", -2, std::vector<int32_t>{1, line}, delivered(line), converted(line));
    }
    const FieldStateRegistry::FieldKey key = FieldStateRegistry::keyOf("E110");
    for (int32_t line = 1; line <= kLines; ++line) {
        const std::vector<int32_t> indices{1, line};
        // ASSERT ends the test at the first wrong line, where EXPECT could report up to 250000
        // failures.
        ASSERT_EQ(registry.findDeliveredText(key, -2, indices), delivered(line)) << line;
        ASSERT_EQ(registry.findValue(key, -2, indices), converted(line)) << line;
    }
}
