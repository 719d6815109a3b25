/*
 * Supplies the fixed texts of the start-up dialogs in six languages and turns them into message
 * boxes. Two compile-time tables hold the texts, one for Windows and one for any other system. A
 * lookup picks the table by system, the row by language name and the text by index, and falls back
 * to the English row when no name matches. Building a dialog request is separate from showing it,
 * so a request can be made without opening a window. The code keeps no state of its own, so calls
 * may come in any order.
 */
#include "runtime/LocalizedMessages.hpp"

#include "platform/Locale.hpp"

#include <algorithm>
#include <stdexcept>

namespace Vantrel::Runtime {

namespace {

using Platform::MessageDialogButton;

// Each row keeps the column order of TLocalizedMessage, with the language name at 0. The compiler
// does not check that order: a row one text short still compiles and leaves its last column empty.
// Adjacent literals join into one column, so a lost comma merges two texts and shifts those after
// it. English is the default and not among the searched rows. A sixth translation needs a larger
// Languages array in TLocalizedMessageTable and a matching row in LinuxMessages.
constexpr TLocalizedMessageTable WindowsMessages = {
    {"en", "Error", "Confirm", "Accept", "Cancel", "This is not a valid Windows application.",
     "The Microsoft WebView2 runtime is required to run this application. This application "
     "cannot continue and will be closed now.",
     "The Microsoft WebView2 runtime is required to run this application. Do you want to "
     "install it now?",
     "This application cannot continue and will be closed now.",
     "You cancel the installation of Microsoft WebView2 runtime, This application cannot "
     "continue and will be closed now."},
    {{
        {"es", "Error", "Confirmar", "Aceptar", "Cancelar",
         "Esta no es una aplicación de Windows válida.",
         "El Microsoft WebView2 runtime es necesario para esta aplicación. Esta aplicación no "
         "puede continuar y se cerrará ahora.",
         "El Microsoft WebView2 runtime es necesario para esta aplicación. ¿Quiere instalarlo "
         "ahora?",
         "Esta aplicación no puede continuar y se cerrará ahora.",
         "Ha cancelado la instalación de Microsoft WebView2 runtime. Esta aplicación no puede "
         "continuar y se cerrará ahora."},
        {"it", "Errore", "Confermare", "Accettare", "Annulla",
         "Questa non è un'applicazione Windows valida.",
         "Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. "
         "Questa applicazione non può continuare e verrà chiusa ora.",
         "Il runtime di Microsoft WebView2 è necessario per eseguire questa applicazione. Vuoi "
         "installarlo ora?",
         "Questa applicazione non può continuare e verrà chiusa ora.",
         "Annulla l'installazione del runtime di Microsoft WebView2, questa applicazione non "
         "può continuare e verrà chiusa ora."},
        {"de", "Error", "Bestätigen", "Akzeptieren", "Stornieren",
         "Dies ist keine gültige Windows-Anwendung.",
         "Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. "
         "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
         "Die Microsoft WebView2-Laufzeit ist erforderlich, um diese Anwendung auszuführen. "
         "Möchten Sie es jetzt installieren?",
         "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
         "Sie brechen die Installation der Microsoft WebView2-Laufzeit ab. Diese Anwendung "
         "kann nicht fortgesetzt werden und wird jetzt geschlossen."},
        {"fr", "Erreur", "Confirmer", "J'accepte", "Annuler",
         "Ce n'est pas une application Windows valide.",
         "Le runtime Microsoft WebView2 est requis pour exécuter cette application. Cette "
         "application ne peut pas continuer et sera fermée maintenant.",
         "Le runtime Microsoft WebView2 est requis pour exécuter cette application. "
         "Voulez-vous l'installer maintenant?",
         "Cette application ne peut pas continuer et sera fermée maintenant.",
         "Vous annulez l'installation du runtime Microsoft WebView2. Cette application ne peut "
         "pas continuer et sera fermée maintenant."},
        {"zh", "错误", "确认", "接受", "取消", "这不是有效的Windows应用程序。",
         "运行此应用程序需要Microsoft WebView2运行时。 该应用程序无法继续，将立即关闭。",
         "运行此应用程序需要Microsoft WebView2运行时。 您要立即安装吗？",
         "此应用程序无法继续，将立即关闭。",
         "您取消了Microsoft WebView2运行时的安装，此应用程序无法继续，将立即关闭。"},
    }}};

// The same texts with the browser and the kind of application named as
// they are on Linux.
constexpr TLocalizedMessageTable LinuxMessages = {
    {"en", "Error", "Confirm", "Accept", "Cancel", "This is not a valid application.",
     "The WebKitGTK runtime is required to run this application. This application "
     "cannot continue and will be closed now.",
     "The WebKitGTK runtime is required to run this application. Do you want to "
     "install it now?",
     "This application cannot continue and will be closed now.",
     "You cancel the installation of WebKitGTK runtime, This application cannot "
     "continue and will be closed now."},
    {{
        {"es", "Error", "Confirmar", "Aceptar", "Cancelar", "Esta no es una aplicación válida.",
         "El WebKitGTK runtime es necesario para esta aplicación. Esta aplicación no "
         "puede continuar y se cerrará ahora.",
         "El WebKitGTK runtime es necesario para esta aplicación. ¿Quiere instalarlo "
         "ahora?",
         "Esta aplicación no puede continuar y se cerrará ahora.",
         "Ha cancelado la instalación de WebKitGTK runtime. Esta aplicación no puede "
         "continuar y se cerrará ahora."},
        {"it", "Errore", "Confermare", "Accettare", "Annulla",
         "Questa non è un'applicazione valida.",
         "Il runtime di WebKitGTK è necessario per eseguire questa applicazione. "
         "Questa applicazione non può continuare e verrà chiusa ora.",
         "Il runtime di WebKitGTK è necessario per eseguire questa applicazione. Vuoi "
         "installarlo ora?",
         "Questa applicazione non può continuare e verrà chiusa ora.",
         "Annulla l'installazione del runtime di WebKitGTK, questa applicazione non "
         "può continuare e verrà chiusa ora."},
        {"de", "Error", "Bestätigen", "Akzeptieren", "Stornieren",
         "Dies ist keine gültige Anwendung.",
         "Die WebKitGTK-Laufzeit ist erforderlich, um diese Anwendung auszuführen. "
         "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
         "Die WebKitGTK-Laufzeit ist erforderlich, um diese Anwendung auszuführen. "
         "Möchten Sie es jetzt installieren?",
         "Diese Anwendung kann nicht fortgesetzt werden und wird jetzt geschlossen.",
         "Sie brechen die Installation der WebKitGTK-Laufzeit ab. Diese Anwendung "
         "kann nicht fortgesetzt werden und wird jetzt geschlossen."},
        {"fr", "Erreur", "Confirmer", "J'accepte", "Annuler",
         "Ce n'est pas une application valide.",
         "Le runtime WebKitGTK est requis pour exécuter cette application. Cette "
         "application ne peut pas continuer et sera fermée maintenant.",
         "Le runtime WebKitGTK est requis pour exécuter cette application. "
         "Voulez-vous l'installer maintenant?",
         "Cette application ne peut pas continuer et sera fermée maintenant.",
         "Vous annulez l'installation du runtime WebKitGTK. Cette application ne peut "
         "pas continuer et sera fermée maintenant."},
        {"zh", "错误", "确认", "接受", "取消", "这不是有效的应用程序。",
         "运行此应用程序需要WebKitGTK运行时。 该应用程序无法继续，将立即关闭。",
         "运行此应用程序需要WebKitGTK运行时。 您要立即安装吗？", "此应用程序无法继续，将立即关闭。",
         "您取消了WebKitGTK运行时的安装，此应用程序无法继续，将立即关闭。"},
    }}};

} // namespace

// The reference is to a constant that lives as long as the program, so a caller may keep it, or
// views of its texts, without copying.
const TLocalizedMessageTable& LocalizedMessageTable(Platform::OperatingSystem system) {
    return system == Platform::OperatingSystem::Windows ? WindowsMessages : LinuxMessages;
}

// The name goes into the table search exactly as the platform gives it, so only a bare name such
// as "de" finds a translation.
std::string GetUserLanguage() {
    return Platform::UserLanguageName();
}

// The match is exact, case included. With index 3, "de" gives "Akzeptieren", while "DE", "de-DE",
// "pt" and an empty name all end at "Accept". "en" matches no searched row either and gets its
// text through the same fallback.
std::string GetLocalizedMessage(int MessageIndex, std::string_view Language,
                                Platform::OperatingSystem System) {
    // This test has to precede the cast and the indexing: a negative index would become a huge
    // unsigned value, and operator[] on the row promises no range check. Index 0 passes and
    // returns the row's language name, such as "es", not a message.
    if (MessageIndex < 0 || MessageIndex > 9) {
        throw std::out_of_range("MessageIndex is out of range!");
    }
    const auto index = static_cast<std::size_t>(MessageIndex);
    const TLocalizedMessageTable& table = LocalizedMessageTable(System);
    for (const TLocalizedMessageRow& row : table.Languages) {
        if (row[0] == Language) {
            return std::string(row[index]);
        }
    }
    return std::string(table.Default[index]);
}

std::string GetLocalizedMessage(int MessageIndex) {
    // The overload called below tests the same range. Testing here as well rejects a bad index
    // before the system is asked for the user's language.
    if (MessageIndex < 0 || MessageIndex > 9) {
        throw std::out_of_range("MessageIndex is out of range!");
    }
    // The language is read again on each call, and the system is left to the default argument, the
    // one this build is for.
    return GetLocalizedMessage(MessageIndex, GetUserLanguage());
}

// Buttons is treated as a set: its order and any duplicates have no effect, and an empty one gives
// a request without buttons. Captions is read by position instead, so its order does matter.
Platform::MessageDialogRequest
MakeLocalizedMessageDlg(const std::string& Msg, Platform::MessageDialogType DlgType,
                        const std::vector<MessageDialogButton>& Buttons,
                        const std::vector<std::string>& Captions, const std::string& Title) {
    Platform::MessageDialogRequest request;
    request.text = Msg;
    request.type = DlgType;
    request.title = Title;
    std::size_t caption = 0;
    // Walking these two kinds, not the caller's list, is what fixes the button order. A kind that
    // is missing from this list would be dropped without notice, so a new one has to be added
    // here.
    for (const MessageDialogButton kind : {MessageDialogButton::Yes, MessageDialogButton::Cancel}) {
        // A kind that was not asked for uses up no caption. With Buttons {Cancel} and Captions
        // {"Accept", "Cancel"}, Yes is skipped, the counter is still 0 and the Cancel button reads
        // "Accept". Captions should therefore name only the requested buttons.
        if (std::find(Buttons.begin(), Buttons.end(), kind) == Buttons.end()) {
            continue;
        }
        // With Buttons {Cancel, Yes} and Captions {"Accept"}, Yes takes caption 0. At Cancel the
        // counter is 1, which is not below the size of 1, so the standard caption is used and the
        // vector is not read past its end.
        request.buttons.push_back({kind, caption < Captions.size()
                                             ? Captions[caption]
                                             : Platform::StandardButtonCaption(kind)});
        ++caption;
    }
    return request;
}

Platform::ModalResult LocalizedMessageDlg(const std::string& Msg,
                                          Platform::MessageDialogType DlgType,
                                          const std::vector<MessageDialogButton>& Buttons,
                                          const std::vector<std::string>& Captions,
                                          const std::string& Title) {
    return Platform::ShowMessageDialog(
        MakeLocalizedMessageDlg(Msg, DlgType, Buttons, Captions, Title));
}

// The texts are looked up before the dialog opens, so an index outside 0 to 9 throws and no box
// appears. The result is dropped because a single button leaves nothing to choose.
void ShowLocalizedError(int MessageIndex) {
    LocalizedMessageDlg(GetLocalizedMessage(MessageIndex), Platform::MessageDialogType::Error,
                        {MessageDialogButton::Yes}, {GetLocalizedMessage(lmAcceptButton)},
                        GetLocalizedMessage(lmErrorTitle));
}

} // namespace Vantrel::Runtime
