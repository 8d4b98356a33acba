/*
 * Holds the help window's text as fixed data. Each Topic carries an identifier string, a header
 * for the topic list, a window title and paragraphs of lines that are already indented and broken
 * by hand. MakeTopics builds them in the order they are listed, and Topics keeps that result in a
 * function-local static, so each call returns the same vector. Topic::lines lays a topic out for
 * display as its title, a dashed separator, then the paragraphs with one blank line between each
 * pair. Headers puts kChooseTopic ahead of the topic headers, so entry 0 is the prompt and entry i
 * is Topics()[i - 1].
 */
#include "ui/HelpTexts.h"

namespace tarvik::ui::texts::help {
namespace {

// Number of dashes in the line that Separator builds, which lines() places under each title.
constexpr int kSeparatorLength = 115;

// Example: Title("HTML Settings") gives "[Tarvik Help] HTML Settings".
QString Title(const char* name) {
    return QStringLiteral("[Tarvik Help] ") + QLatin1String(name);
}

// The order of the push_back calls is the order of Topics() and therefore of the Headers() list
// after its first entry. The header and the title are given separately and may differ: for the IPS
// topic the header is "Applying an IPS Patch to a ROM", while the title comes from "Apply an IPS
// Patch to a ROM".
std::vector<Topic> MakeTopics() {
    std::vector<Topic> topics;

    // Each Topic is built as an aggregate in this order: identifier, list header, title, and a
    // vector of paragraphs, where each paragraph is a QStringList. Every line carries its own
    // four-space indent and ends where the text is meant to break, because lines() adds no
    // wrapping or indent of its own. This topic has paragraphs of 3, 5 and 3 lines, so lines()
    // returns 2 + 11 + 2 = 15 strings.
    topics.push_back(Topic{
        QStringLiteral("help2"),
        QStringLiteral("Adding a Super Smart Card Header"),
        Title("Adding a Super Smart Card Header"),
        {
            {
                QStringLiteral("    This option will add a 512 byte Super Smart Card copier header "
                               "to your selected"),
                QStringLiteral("    ROM. It's only meant for those of you who own the Super Smart "
                               "Card backup unit,"),
                QStringLiteral("    and it turns your ROM into the proper Smart Card format."),
            },
            {
                QStringLiteral("    As far as we know, the Super Smart Card can only handle ROMs "
                               "that are 8"),
                QStringLiteral(
                    "    Megabit and below. We've put a restriction that'll allow you to "
                    "add a"),
                QStringLiteral(
                    "    header to a ROM up to 12 Megabits, to give you a bit of room to "
                    "move."),
                QStringLiteral("    Anything higher than 12 Megabit is not allowed and is most "
                               "likely to be"),
                QStringLiteral("    unsupported by the Super Smart Card anyway."),
            },
            {
                QStringLiteral("    The file MUST be a multiple of 1 Megabit for the Super Smart "
                               "Card to recognize"),
                QStringLiteral("    the file as a valid image. Tarvik will check your file, and "
                               "adjust the file to it's "),
                QStringLiteral("    correct size if it's invalid."),
            },
        },
    });

    // Two paragraphs of 4 and 3 lines, so lines() returns 2 + 7 + 1 = 10 strings.
    topics.push_back(Topic{
        QStringLiteral("help3"),
        QStringLiteral("Removing a Super Smart Card Header"),
        Title("Removing a Super Smart Card Header"),
        {
            {
                QStringLiteral("    This option will remove a 512 byte Super Smartcard copier "
                               "header"),
                QStringLiteral("    from your selected ROM. Emulators hardly ever mind whether a "
                               "copier header"),
                QStringLiteral("    is there or not, so all it does is sit at the front of your "
                               "file taking up"),
                QStringLiteral("    room. This option gets rid of those useless extra bytes."),
            },
            {
                QStringLiteral("    This option is completely safe for your ROMs and will only "
                               "attempt to"),
                QStringLiteral("    remove a copier header if one is detected. The headers are at "
                               "the"),
                QStringLiteral("    start of a ROM anyway, so you really have nothing to worry "
                               "about."),
            },
        },
    });

    // Three paragraphs, of 3, 3 and 4 lines, giving 2 + 10 + 2 = 14 strings from lines().
    topics.push_back(Topic{
        QStringLiteral("help4"),
        QStringLiteral("Applying an IPS Patch to a ROM"),
        Title("Apply an IPS Patch to a ROM"),
        {
            {
                QStringLiteral("    IPS files are small patches that change certain bytes within a "
                               "ROM, most of"),
                QStringLiteral("    the time to add cheats. They also let groups release trainers "
                               "or demos of"),
                QStringLiteral(
                    "    their work without ever having to release the game ROM itself."),
            },
            {
                QStringLiteral("    To apply an IPS patch to your beloved ROM, just select your "
                               "game from the"),
                QStringLiteral("    filebox and click on IPS Patch ROM. An IPS Patch file selector "
                               "will appear,"),
                QStringLiteral("    then select the IPS file to be applied to your ROM."),
            },
            {
                QStringLiteral("    There are loads of IPS files going around out there, so go "
                               "and hunt a few"),
                QStringLiteral("    down! A big thanks goes out to all the groups who spend their "
                               "nights making"),
                QStringLiteral("    them, without them we'd all be stuck with the same old games. "
                               "Check out"),
                QStringLiteral("    their work, you won't be sorry."),
            },
        },
    });

    // The lettered reasons form a paragraph of their own, with an eight-space indent, so that
    // lines() sets them apart with blank lines above and below. The three paragraphs hold 2, 4 and
    // 5 lines.
    topics.push_back(Topic{
        QStringLiteral("help5"),
        QStringLiteral("Renaming Internal ROM Name"),
        Title("Rename Internal ROM Name"),
        {
            {
                QStringLiteral("    Some ROMs have a corrupt or just plain weird internal name. "
                               "This usually"),
                QStringLiteral("    happens for one of the following reasons:"),
            },
            {
                QStringLiteral("        a) an IPS patch has patched over the wrong bytes"),
                QStringLiteral("        b) the file has been corrupted"),
                QStringLiteral("        c) there is no internal game header"),
                QStringLiteral("        d) the game name is japanese, high ascii values"),
            },
            {
                QStringLiteral("    Tarvik can rename the internal game name for you, whether it's "
                               "corrupt or"),
                QStringLiteral("    you'd simply like to see it in nice big capitals."),
                QStringLiteral(
                    "    To rename the internal game name, select the game from the file "
                    "box and click"),
                QStringLiteral("    on Rename ROM. A text box will appear next to the Game Name "
                               "information."),
                QStringLiteral("    Enter a 16 character name, click Save, and the rest is "
                               "history."),
            },
        },
    });

    // Three paragraphs, of 3, 5 and 4 lines. The quoted phrase uses escaped double quotes inside
    // the string literal.
    topics.push_back(Topic{
        QStringLiteral("help6"),
        QStringLiteral("Checksum/Complement Checksum Repair"),
        Title("Checksum/Complement Checksum Repair"),
        {
            {
                QStringLiteral("    The real Gameboy doesn't care one bit whether the checksum and "
                               "complement"),
                QStringLiteral("    checksum of a ROM are correct, but lots of emulators use them "
                               "to check"),
                QStringLiteral("    that the ROM they're about to run is intact."),
            },
            {
                QStringLiteral("    Change even one byte of a ROM and both checksums are no longer "
                               "valid. So"),
                QStringLiteral("    if you've applied an IPS patch with another utility, or had a "
                               "go at your"),
                QStringLiteral("    ROM with a hex editor, your checksums are most likely wrong "
                               "now and some"),
                QStringLiteral("    emulators will start complaining. This option works both "
                               "values out again"),
                QStringLiteral("    and writes the correct ones back into the cartridge header."),
            },
            {
                QStringLiteral("    Just select a ROM from the file box, click on the Checksum/Com "
                               "Repair button,"),
                QStringLiteral("    say Yes, and presto! A correct checksum and complement "
                               "checksum in your"),
                QStringLiteral("    \"legally obtained backup\" ROM. We'd never dream of asking "
                               "where it came"),
                QStringLiteral("    from... honest, officer."),
            },
        },
    });

    // Three paragraphs, of 4, 4 and 3 lines, giving 2 + 11 + 2 = 15 strings. The button names
    // inside the text are quoted with escaped double quotes.
    topics.push_back(Topic{
        QStringLiteral("help7"),
        QStringLiteral("Create Gameboy Listing"),
        Title("Create Gameboy Listing"),
        {
            {
                QStringLiteral("    Ever wanted to find every game one company made in your "
                               "collection? This"),
                QStringLiteral("    option does the hard work for you and puts together a "
                               "complete"),
                QStringLiteral("    listing of all of your games, sorted alphabetically by "
                               "Filename, ROM Name,"),
                QStringLiteral("    Licensee or even numerically by Megabit!"),
            },
            {
                QStringLiteral("    The listing also comes in two smooth flavors, Text Output and "
                               "HTML Output."),
                QStringLiteral("    The HTML Output is a real time saver for collectors: no more "
                               "writing a web"),
                QStringLiteral("    page by hand for hundreds of games, Tarvik writes the whole "
                               "thing for you,"),
                QStringLiteral("    ready to put online."),
            },
            {
                QStringLiteral("    First click on the directory you'd like to list, then choose "
                               "the sorting"),
                QStringLiteral("    method with the \"Sort List Options\" button. Finally click on "
                               "the"),
                QStringLiteral(
                    "    \"Create Gameboy List\" button and select TEXT or HTML Output."),
            },
        },
    });

    // Three paragraphs, of 3, 6 and 3 lines. The middle paragraph gives one or two lines to each
    // HTML setting field, in the order the text names them.
    topics.push_back(Topic{
        QStringLiteral("help8"),
        QStringLiteral("HTML Settings"),
        Title("HTML Settings"),
        {
            {
                QStringLiteral("    Turning your ROM archive into a working web page can be a bit "
                               "tricky the"),
                QStringLiteral("    first time, so here are a few hints on what each of the HTML "
                               "settings is"),
                QStringLiteral("    for and what you should type into it."),
            },
            {
                QStringLiteral("    Login Name and Login Password are options that only need to be "
                               "entered if"),
                QStringLiteral("    your files are on a ftp and require a login and password to "
                               "access it."),
                QStringLiteral("    Server Address is exactly that... the place where your files "
                               "are stored."),
                QStringLiteral("    Directory/Folder is the folder on the FTP server that holds "
                               "your \"backups\"."),
                QStringLiteral("    URL/Link is basically the final product and complete link to "
                               "the files, and a"),
                QStringLiteral("    check that everything entered is correct."),
            },
            {
                QStringLiteral("    And that's about all the help we can give you on this one. If "
                               "you're still"),
                QStringLiteral("    having trouble, don't sweat it: just leave the links out, the "
                               "listing works"),
                QStringLiteral("    just as well without them."),
            },
        },
    });

    // The last topic, so its header is the final entry of Headers(). In the WARNING and NOTE
    // paragraphs, the continuation lines carry a deeper run of spaces of their own, because
    // nothing in lines() indents them.
    topics.push_back(Topic{
        QStringLiteral("mnuattempt"),
        QStringLiteral("Attempt Repair"),
        Title("Attempt Repair"),
        {
            {
                QStringLiteral("    WARNING: This option is to only be used with Gameboy ROMs as "
                               "it changes"),
                QStringLiteral("                       certain bytes within the file at specific "
                               "hex locations.  This option"),
                QStringLiteral("                       tries to repair a Gameboy ROM that has been "
                               "damaged by a bad"),
                QStringLiteral(
                    "                       download, an incorrect IPS patch or something "
                    "else."),
            },
            {
                QStringLiteral("    This fix will repair the checksum of the cartridge and replace "
                               "the unique"),
                QStringLiteral("    Nintendo Gameboy header to see if it can get your broken ROM "
                               "going again."),
            },
            {
                QStringLiteral("    NOTE: This option is not 100% effective, as it cannot replace "
                               "bytes which may"),
                QStringLiteral("                have been damaged outside of the checksum and "
                               "Gameboy Header. It"),
                QStringLiteral("                is best used as a last resort, the one thing "
                               "left to try before"),
                QStringLiteral("                you give up on a ROM and delete it. If even this "
                               "doesn't help,"),
                QStringLiteral("                nothing short of a fresh copy of the ROM will."),
            },
        },
    });

    // Eight topics in all: the seven "help" identifiers and this one.
    return topics;
}

}  // namespace

// Builds a new string of kSeparatorLength '-' characters on each call; nothing is cached.
QString Separator() {
    return QString(kSeparatorLength, QLatin1Char('-'));
}

// Example: a topic with paragraphs of 2 and 3 lines gives its title, the separator, the 2 lines,
// one empty string and the 3 lines, 8 strings in all.
QStringList Topic::lines() const {
    QStringList all{title, Separator()};
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        // The blank line goes only between paragraphs, never before the first or after the last. A
        // topic with one paragraph gets none.
        if (i > 0) {
            all.append(QString());
        }
        // Appends every line of the paragraph's QStringList in order.
        all += paragraphs[i];
    }
    return all;
}

const std::vector<Topic>& Topics() {
    // A function-local static is built on the first call, and C++ runs that initialisation only
    // once even when several threads call at the same moment. The returned reference stays valid
    // for the rest of the program.
    static const std::vector<Topic> topics = MakeTopics();
    return topics;
}

QStringList Headers() {
    // kChooseTopic comes first, so with the eight topics the list holds 9 entries, and a list
    // index i greater than 0 maps to Topics()[i - 1].
    QStringList headers{kChooseTopic};
    for (const Topic& topic : Topics()) {
        headers.append(topic.header);
    }
    return headers;
}

}  // namespace tarvik::ui::texts::help
