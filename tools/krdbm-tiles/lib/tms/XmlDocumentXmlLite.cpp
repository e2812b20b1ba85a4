#include "tms/XmlDocument.h"
#include "tms/TextPositions.h"

#include <windows.h>
#include <shlwapi.h>
#include <xmllite.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

// The XmlLite reader of XmlDocument: xmllite.dll, the pull reader that comes
// with Windows, over the text in a memory stream. It finds the encoding by
// the byte order mark and the XML declaration as every reader does, replaces
// references and normalises line ends and attribute values; a document type
// declaration is refused (DtdProcessing_Prohibit), so no entity of the
// document's own is ever expanded.

namespace tiles {

namespace {

// A COM interface pointer, released at the end of its scope.
template <class Interface>
class Held {
public:
    Held() = default;
    explicit Held(Interface* pointer) : m_pointer(pointer) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    void** out() { return reinterpret_cast<void**>(&m_pointer); }

private:
    Interface* m_pointer = nullptr;
};

std::string utf8(const WCHAR* text, UINT length)
{
    if (!text || length == 0 || length > static_cast<UINT>(INT_MAX))
        return std::string();
    const int wide = static_cast<int>(length);
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, wide, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, wide, &converted[0], size, nullptr, nullptr);
    return converted;
}

// The reader's errors in words (its XmlError codes).
struct ErrorText {
    std::uint32_t code;
    const char* text;
};
const ErrorText kErrorTexts[] = {
    {MX_E_INPUTEND, "unexpected end of the document"},
    {MX_E_ENCODING, "a byte sequence that is no character of the document's encoding"},
    {MX_E_ENCODINGSWITCH, "the encoding cannot be switched to the declared one"},
    {MX_E_ENCODINGSIGNATURE, "the byte order mark is no encoding the reader knows"},
    {WC_E_WHITESPACE, "white space expected"},
    {WC_E_SEMICOLON, "';' expected"},
    {WC_E_GREATERTHAN, "'>' expected"},
    {WC_E_QUOTE, "a quote expected"},
    {WC_E_EQUAL, "'=' expected"},
    {WC_E_LESSTHAN, "'<' in an attribute value"},
    {WC_E_HEXDIGIT, "a hexadecimal digit expected"},
    {WC_E_DIGIT, "a decimal digit expected"},
    {WC_E_LEFTBRACKET, "'[' expected"},
    {WC_E_LEFTPAREN, "'(' expected"},
    {WC_E_XMLCHARACTER, "a character XML does not allow"},
    {WC_E_NAMECHARACTER, "a character no name may hold"},
    {WC_E_SYNTAX, "wrong document syntax"},
    {WC_E_CDSECT, "wrong CDATA section syntax"},
    {WC_E_COMMENT, "wrong comment syntax"},
    {WC_E_CONDSECT, "wrong conditional section syntax"},
    {WC_E_DECLATTLIST, "wrong ATTLIST declaration syntax"},
    {WC_E_DECLDOCTYPE, "wrong DOCTYPE declaration syntax"},
    {WC_E_DECLELEMENT, "wrong ELEMENT declaration syntax"},
    {WC_E_DECLENTITY, "wrong ENTITY declaration syntax"},
    {WC_E_DECLNOTATION, "wrong NOTATION declaration syntax"},
    {WC_E_NAME, "a name expected"},
    {WC_E_ROOTELEMENT, "more than one document element"},
    {WC_E_ELEMENTMATCH, "an end tag that does not match its start tag"},
    {WC_E_UNIQUEATTRIBUTE, "an attribute given twice"},
    {WC_E_TEXTXMLDECL, "text or the XML declaration expected"},
    {WC_E_LEADINGXML, "an XML declaration that is not at the start"},
    {WC_E_XMLDECL, "wrong XML declaration syntax"},
    {WC_E_ENCNAME, "an encoding name the reader does not know"},
    {WC_E_UNDECLAREDENTITY, "an undeclared entity"},
    {WC_E_PI, "wrong processing instruction syntax"},
    {WC_E_QUESTIONMARK, "'?' expected"},
    {WC_E_CDSECTEND, "']]>' in text"},
    {WC_E_DTDPROHIBITED, "a document type declaration (DOCTYPE), which is not read"},
    {WC_E_INVALIDXMLSPACE, "an xml:space attribute of neither \"default\" nor \"preserve\""},
    {NC_E_QNAMECHARACTER, "a character no qualified name may hold"},
    {NC_E_QNAMECOLON, "a qualified name with more than one colon"},
    {NC_E_NAMECOLON, "a name with a colon"},
    {NC_E_DECLAREDPREFIX, "a namespace prefix declared with an empty URI"},
    {NC_E_UNDECLAREDPREFIX, "an undeclared namespace prefix"},
    {NC_E_EMPTYURI, "an empty namespace URI"},
    {SC_E_MAXELEMENTDEPTH, "elements nested deeper than the reader allows"},
    {SC_E_MAXENTITYEXPANSION, "entities that expand beyond what the reader allows"},
    {XML_E_INVALID_DECIMAL, "a wrong decimal character reference"},
    {XML_E_INVALID_HEXIDECIMAL, "a wrong hexadecimal character reference"},
    {XML_E_INVALID_UNICODE, "a character reference to no character"},
};

std::string errorText(HRESULT result)
{
    const std::uint32_t code = static_cast<std::uint32_t>(result);
    for (const ErrorText& known : kErrorTexts) {
        if (known.code == code)
            return known.text;
    }
    char text[48];
    std::snprintf(text, sizeof text, "XmlLite error 0x%08lX", static_cast<unsigned long>(code));
    return text;
}

}  // namespace

void XmlDocument::read(const std::string& text)
{
    if (text.size() > UINT_MAX) {
        fail("a text larger than the XML reader takes", 0);
        return;
    }
    const Held<IStream> stream(SHCreateMemStream(reinterpret_cast<const BYTE*>(text.data()),
                                                 static_cast<UINT>(text.size())));
    Held<IXmlReader> reader;
    HRESULT result = stream.get() ? CreateXmlReader(__uuidof(IXmlReader), reader.out(), nullptr) : E_OUTOFMEMORY;
    if (SUCCEEDED(result))
        result = reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
    if (SUCCEEDED(result))
        result = reader->SetInput(stream.get());
    if (FAILED(result)) {
        fail("the XML reader (xmllite.dll) cannot start: " + errorText(result), 0);
        return;
    }
    TextPositions positions(text);
    UINT line = 0;
    UINT column = 0;
    const auto offset = [&reader, &positions, &line, &column]() {
        if (FAILED(reader->GetLineNumber(&line)) || FAILED(reader->GetLinePosition(&column)))
            line = column = 0;
        return positions.offsetOf(line, column);
    };
    const auto value = [&reader]() {
        const WCHAR* characters = nullptr;
        UINT length = 0;
        return SUCCEEDED(reader->GetValue(&characters, &length)) ? utf8(characters, length) : std::string();
    };
    const auto name = [&reader]() {
        const WCHAR* characters = nullptr;
        UINT length = 0;
        return SUCCEEDED(reader->GetQualifiedName(&characters, &length)) ? utf8(characters, length) : std::string();
    };

    // Wine's reader can stop advancing (at a NUL byte, or at the end of a
    // text that leaves an element open) and give the same node for ever: a
    // node of the kind and at the place of the one before. Each node takes
    // at least one character of the text besides, so there are never more
    // than twice as many.
    const std::size_t maxNodes = 2 * text.size() + 2;
    std::size_t nodes = 0;
    XmlNodeType before = XmlNodeType_None;
    std::size_t beforeAt = 0;
    std::vector<XmlElement*> unclosed;  // the elements whose end is still to come
    XmlNodeType type = XmlNodeType_None;
    while ((result = reader->Read(&type)) == S_OK) {
        const std::size_t at = offset();
        if (++nodes > maxNodes || (type == before && at == beforeAt && line != 0)) {
            fail("the XML reader stopped advancing", at);
            return;
        }
        before = type;
        beforeAt = at;
        XmlElement* const in = unclosed.empty() ? nullptr : unclosed.back();
        switch (type) {
        case XmlNodeType_Element: {
            XmlElement& element = open(in, name(), at);
            const bool empty = reader->IsEmptyElement();
            for (HRESULT at = reader->MoveToFirstAttribute(); at == S_OK; at = reader->MoveToNextAttribute())
                addAttribute(element, name(), value());
            reader->MoveToElement();
            if (!empty)
                unclosed.push_back(&element);
            break;
        }
        case XmlNodeType_EndElement:
            // Wine's reader ends an element that the text leaves open, at
            // the text's end, with an end placed at the element's start.
            if (!in || at <= in->offset()) {
                fail(errorText(MX_E_INPUTEND), text.size());
                return;
            }
            unclosed.pop_back();
            break;
        case XmlNodeType_Text:
        case XmlNodeType_CDATA:
            if (in)
                addText(*in, value(), type == XmlNodeType_CDATA);
            break;
        case XmlNodeType_Whitespace:
            break;
        default:
            // A comment or a processing instruction ends a run of text.
            if (in)
                endText(*in);
            break;
        }
    }
    if (FAILED(result))
        fail(errorText(result), offset());
    else if (!unclosed.empty())
        fail(errorText(MX_E_INPUTEND), text.size());
}

}  // namespace tiles
