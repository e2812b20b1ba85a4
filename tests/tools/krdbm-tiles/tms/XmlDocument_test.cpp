#include "tms/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

// The same expectations hold for both readers (pugixml; XmlLite on Windows,
// run under Wine's xmllite.dll), but where a test says otherwise.

namespace {

using tiles::XmlDocument;
using tiles::XmlElement;

TEST(XmlDocumentTest, ReadsNamesAttributesAndFirstTexts)
{
    const XmlDocument document(
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- written by hand -->\n"
        "<t:Map xmlns:t=\"urn:t\" b='x&amp;y&#65;&#x42;\tz&lt;' b2=\"\">\n"
        "  <Title> a &lt; b <![CDATA[c]]>d</Title>\n"
        "  <Set href=\"0\"/><Set href=\"1\"></Set><Other/>\n"
        "  <Set href=\"2\">\n   <![CDATA[<cd>]]> text</Set>\n"
        "  <Note>first<!-- a comment ends it -->second</Note>\n"
        "  <Lines>one\r\ntwo</Lines><Name>Z\xc3\xbcrich \xf0\x9f\x98\x80</Name>\n"
        "</t:Map>\n");
    ASSERT_TRUE(document.ok()) << document.error();
    const XmlElement& root = *document.root();
    EXPECT_EQ(root.name(), "t:Map");
    EXPECT_EQ(root.parent(), nullptr);
    ASSERT_NE(root.attribute("xmlns:t"), nullptr);
    EXPECT_EQ(*root.attribute("xmlns:t"), "urn:t");
    ASSERT_NE(root.attribute("b"), nullptr);
    EXPECT_EQ(*root.attribute("b"), "x&yAB z<");
    ASSERT_NE(root.attribute("b2"), nullptr);
    EXPECT_EQ(*root.attribute("b2"), "");
    EXPECT_EQ(root.attribute("c"), nullptr);
    EXPECT_EQ(root.text(), "");

    EXPECT_EQ(root.childText("Title"), " a < b ");
    EXPECT_EQ(root.childText("Note"), "first");
    EXPECT_EQ(root.childText("Lines"), "one\ntwo");
    EXPECT_EQ(root.childText("Name"), "Z\xc3\xbcrich \xf0\x9f\x98\x80");
    EXPECT_EQ(root.childText("Missing"), "");
    EXPECT_EQ(root.child("Missing"), nullptr);

    const std::vector<const XmlElement*> sets = root.children("Set");
    ASSERT_EQ(sets.size(), 3u);
    for (std::size_t i = 0; i < sets.size(); ++i) {
        ASSERT_NE(sets[i]->attribute("href"), nullptr);
        EXPECT_EQ(*sets[i]->attribute("href"), std::to_string(i));
        EXPECT_EQ(sets[i]->parent(), &root);
    }
    EXPECT_EQ(root.child("Set"), sets[0]);
    // White space alone is no text; a CDATA section is one of its own.
    EXPECT_EQ(sets[1]->text(), "");
    EXPECT_EQ(sets[2]->text(), "<cd>");
}

TEST(XmlDocumentTest, ElementsKnowWhereTheirNamesBegin)
{
    const std::string text = "<a>\n <b/>\r\n  <c>Z\xc3\xbcr</c><d x='1'\n/></a>";
    const XmlDocument document(text);
    ASSERT_TRUE(document.ok()) << document.error();
    const XmlElement& root = *document.root();
    ASSERT_NE(root.child("d"), nullptr);
    EXPECT_EQ(root.offset(), text.find("a>"));
    EXPECT_EQ(root.child("b")->offset(), text.find("b/>"));
    EXPECT_EQ(root.child("c")->offset(), text.find("c>"));
    EXPECT_EQ(root.child("d")->offset(), text.find("d x"));

    EXPECT_EQ(document.elementAt(0), nullptr);
    EXPECT_EQ(document.elementAt(1), &root);
    EXPECT_EQ(document.elementAt(text.find("b/>") - 1), &root);
    EXPECT_EQ(document.elementAt(text.find("b/>")), root.child("b"));
    // The last element that begins before: b, although it has ended.
    EXPECT_EQ(document.elementAt(text.find("<c>")), root.child("b"));
    EXPECT_EQ(document.elementAt(text.find("Z")), root.child("c"));
    EXPECT_EQ(document.elementAt(text.size()), root.child("d"));
}

struct NotXml {
    const char* what;
    std::string text;
    std::size_t offset;  // where the error is found; npos: anywhere
};

TEST(XmlDocumentTest, ATextThatIsNotXmlIsAnErrorWithItsPlace)
{
    const std::size_t anywhere = std::string::npos;
    const NotXml cases[] = {
        {"an end tag that is not closed", "<TileMap>\n  <SRS>EPSG:4326</SRS\n</TileMap>", 32},
        {"nothing", "", anywhere},
        {"text alone", "abc", anywhere},
        {"no end tag", "<a><b></b>", anywhere},
        {"no end tags", "<a><b>", anywhere},
        {"text in an open element", "<a>text", anywhere},
        {"end tags crossed", "<a><b></a></b>", anywhere},
        {"an attribute without a quote", "<a b=1/>", anywhere},
        {"an attribute not closed", "<a b=\"1/>", anywhere},
        {"a NUL byte", std::string("<a>x\0</a>", 9), anywhere},
    };
    for (const NotXml& bad : cases) {
        SCOPED_TRACE(bad.what);
        const XmlDocument document(bad.text);
        EXPECT_FALSE(document.ok());
        EXPECT_FALSE(document.error().empty());
        EXPECT_EQ(document.root(), nullptr);
        EXPECT_LE(document.errorOffset(), bad.text.size());
        if (bad.offset != anywhere) {
            EXPECT_EQ(document.errorOffset(), bad.offset) << document.error();
        }
    }
}

TEST(XmlDocumentTest, DeepNestingCostsNoStack)
{
    const int depth = 100000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    const XmlDocument document(text);
#ifdef _WIN32
    // XmlLite may refuse elements nested that deep.
    if (!document.ok())
        return;
#endif
    ASSERT_TRUE(document.ok()) << document.error();
    int levels = 0;
    for (const XmlElement* element = document.elementAt(text.size()); element; element = element->parent())
        ++levels;
    EXPECT_EQ(levels, depth);
}

// Where the readers differ: pugixml reads more than a tile map resource
// document needs, XmlLite refuses it.
TEST(XmlDocumentTest, WhatTheReadersTakeDiffersOnlyBeyondTileMapDocuments)
{
    // A declared encoding other than UTF-8 and UTF-16: decoded, or (Wine's
    // XmlLite knows no other) refused; never passed on as bytes.
    const XmlDocument latin1("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Z\xfcrich</a>");
#ifdef _WIN32
    if (latin1.ok())
#endif
    {
        ASSERT_TRUE(latin1.ok()) << latin1.error();
        EXPECT_EQ(latin1.root()->text(), "Z\xc3\xbcrich");
    }

    // A document type declaration: pugixml skips it, XmlLite refuses it.
    const XmlDocument typed("<!DOCTYPE a><a>x</a>");
#ifdef _WIN32
    EXPECT_FALSE(typed.ok());
#else
    ASSERT_TRUE(typed.ok()) << typed.error();
    EXPECT_EQ(typed.root()->text(), "x");
#endif
}

}  // namespace
