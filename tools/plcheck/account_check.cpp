// The stored account as the library would send it. Its characters are never shown: the figure
// gives only how many there are, so a support engineer can tell "stored" from "empty" and
// "unprotects" from "belongs to another user" without learning the account.
#include "machine_checks.h"

#include "account_value.h"
#include "texts.h"

namespace plcheck {

void checkAccount(Report& report) {
    const StoredAccount account = readStoredAccount();
    const std::string counts = say("name of ", "Name mit ") + std::to_string(account.name.size()) +
                               say(" characters, digest of ", " Zeichen, Kennwort-Hash mit ") +
                               std::to_string(account.digest.size()) +
                               say(" characters", " Zeichen");
    const std::string enterAgain = say("Enter the account again in PLUtil as this user.",
                                       "Das Konto in PLUtil als dieser Benutzer neu eingeben.");
    switch (account.state) {
    case AccountState::kNotStored:
        report.ok("account", say("not stored: the hello carries an empty account",
                                 "nicht gespeichert: der Hello-Satz traegt ein leeres Konto"));
        break;
    case AccountState::kProtected:
        if (account.digest.size() != 64)
            report.warn("account",
                        say("protected, unprotects; ", "geschuetzt, entschluesselbar; ") + counts,
                        say("The digest should have 64 hexadecimal digits: ",
                            "Der Hash sollte 64 Hexziffern haben: ") +
                            enterAgain);
        else
            report.ok("account",
                      say("protected, unprotects; ", "geschuetzt, entschluesselbar; ") + counts);
        break;
    case AccountState::kPlain:
        report.warn("account", say("stored in plain form; ", "ungeschuetzt gespeichert; ") + counts,
                    say("Enter the account again in PLUtil so that it is stored protected.",
                        "Das Konto in PLUtil neu eingeben, damit es geschuetzt gespeichert wird."));
        break;
    case AccountState::kCannotUnprotect:
        report.fail("account",
                    say("stored, but this user cannot unprotect it (error ",
                        "gespeichert, aber dieser Benutzer kann es nicht entschluesseln (Fehler ") +
                        std::to_string(account.error) + ")",
                    enterAgain);
        break;
    case AccountState::kWrongType:
        report.fail("account",
                    say("stored with registry type ", "gespeichert mit Registry-Typ ") +
                        std::to_string(account.valueType),
                    enterAgain);
        break;
    }
}

} // namespace plcheck
