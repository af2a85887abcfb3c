; The installer: puts the handler into the user's own programs folder,
; registers the quillarch: scheme for the user as register.cmd does, and
; adds an uninstall entry, with no administrator rights. With "/AllUsers"
; it does the same for every user of the machine: Program Files, the
; machine's classes and the machine's list of apps, which needs an
; administrator. It touches only what is its own: another program's files,
; folders and scheme values are left as they are, at install and at
; uninstall.
;   makensis -DVERSION=<x.y.z> -DHANDLER=<handler.exe> -DDOCTOR=<doctor.exe>
;            -DICON=<quillarch.ico> -DOUTFILE=<setup.exe>
;            [-DHELP_LINK=<url>] [-DABOUT_URL=<url>]
;            [-DSIGN_COMMAND=<command>] installer.nsi
; "/S" installs and uninstalls silently, "/D=<folder>" (last, unquoted)
; chooses the folder of a first installation, and "/LOG=<file>" appends
; every action of the installer or the uninstaller (each file written or
; removed, each registry value written, kept or removed, each refusal) to
; a UTF-16 text file as it happens. "/AllowDowngrade" installs over a newer
; version on purpose.
; "/CurrentUser" (the default) and "/AllUsers" choose for whom it installs.
; An installation for all users lies only inside a Program Files folder,
; where no user but an administrator may change the programs that every
; user then runs.
; Exit codes: 0 installed, 1 cancelled by the user, and for each refusal,
; before anything is changed, a code of its own (the EXIT_ defines below).
; NSIS's MultiUser.nsh is not used: its all-users mode comes with
; "RequestExecutionLevel highest", which would have an administrator
; confirm elevation for a per-user installation too, its refusal box waits
; for a click in a silent run, it sets the folder over /D=, and its
; uninstaller takes its mode from the command line, not from the
; installation it removes.

Unicode true
; A 64-bit installer: the 32-bit one does not run where only 64-bit
; programs do.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
; No file times are stored, so the same inputs make the same installer.
SetDateSave off

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "WordFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "quillarch-url-handler"
; The product's name, in English and in Korean: the window titles, the
; list of apps and the Start menu use these and no other.
!define DISPLAY_NAME "quillarch URL launch handler"
!define KOREAN_NAME "quillarch 링크 처리기"
; The Start menu's entry for the doctor's installation check, by its name
; in either language (an upgrade in the other language replaces it).
!define CHECK_SHORTCUT_ENGLISH "${DISPLAY_NAME} installation check"
!define CHECK_SHORTCUT_KOREAN "${KOREAN_NAME} 설치 점검"
!define PUBLISHER "Quillarch"
!define PROGRAM "quillarch-url-handler.exe"
!define DOCTOR_PROGRAM "quillarch-doctor.exe"
!define UNINSTALLER "uninstall.exe"
; The record of an installation: the product and its version, how many
; folders the installer made, from its own folder upwards, and for whom.
; A folder is an installation of ours when its record names the product,
; or when it holds a record as 1.0.0 wrote it (folders_made and users, no
; product) beside our handler; any other uninstall.ini is another program's.
!define RECORD "uninstall.ini"
; The handler's request log and settings, for the current user, by the
; names the handler gives them.
!define LOG_FOLDER "quillarch-url-handler"
!define LOG_FILE "requests.log"
!define OLD_LOG_FILE "requests.1.log"
!define SETTINGS_KEY "Software\quillarch-url-handler"
; The installer's refusals.
!define EXIT_NO_RIGHTS 2         ; /AllUsers without administrator rights
!define EXIT_FOLDER_BUSY 3       ; the /D= folder and its subfolder are full
!define EXIT_OUTSIDE_PROGRAMS 4  ; /AllUsers into a folder outside Program Files
!define EXIT_MACHINE_COPY_UNSAFE 5  ; upgrade of such a folder for all users
!define EXIT_SETUP_RUNNING 6     ; another setup or uninstaller kept running
!define EXIT_NEWER_INSTALLED 7   ; a newer version is installed (no /AllowDowngrade)
; One setup or uninstaller at a time for each kind of installation: a
; second one started meanwhile (a double click twice) waits for the first,
; so that it never finds the first's half-filled folder. The user's kind is
; the user's alone, and a session is one user's (Local\); the machine's is
; one for every session (Global\), where two administrators may meet.
!define SETUP_LOCK_CURRENT "Local\quillarch-url-handler-setup"
!define SETUP_LOCK_ALL "Global\quillarch-url-handler-setup"
; How long a second one waits in a silent run before it gives up; one with
; pages asks whether to wait again.
!ifndef SETUP_WAIT_SECONDS
  !define SETUP_WAIT_SECONDS 60
!endif
; How long the uninstaller waits for a running handler or doctor to end,
; in half seconds. What it cannot remove then is renamed out of the way to
; <name>.removed-<n> (a running program can be renamed, not deleted), which
; the next installation or uninstallation in the folder removes.
!define IN_USE_WAIT_HALF_SECONDS 10
!define LEFTOVER_SUFFIX ".removed-"
; The Program Files folders (shell folder ids) of a 64-bit process.
!define CSIDL_PROGRAM_FILES 0x26
!define CSIDL_PROGRAM_FILESX86 0x2a
; The keys lie below HKCU for the current user and below HKLM for all
; users: every registry instruction names SHCTX, which SetShellVarContext
; points at one or the other.
!define SCHEME_KEY "Software\Classes\quillarch"
!define OPEN_COMMAND_KEY "${SCHEME_KEY}\shell\open\command"
!define UNINSTALL_KEY \
  "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

; The help and about links of the list of apps: empty or undefined leaves
; the value out.
!ifndef HELP_LINK
  !define HELP_LINK ""
!endif
!ifndef ABOUT_URL
  !define ABOUT_URL ""
!endif

; The signing command, given the file as its last argument, signs the
; installer and the uninstaller inside it; a failed signing fails the build.
; Empty or undefined: no signing.
!ifndef SIGN_COMMAND
  !define SIGN_COMMAND ""
!endif
!if `${SIGN_COMMAND}` != ``
  !finalize '${SIGN_COMMAND} "%1"' = 0
  !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
!endif

!ifndef ICON
  !error "ICON (the product's icon file) is not defined"
!endif
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

Name "$(DisplayNameText) ${VERSION}"
OutFile "${OUTFILE}"
; No InstallDir: the default folder depends on for whom it installs, and an
; empty $INSTDIR in .onInit tells that /D= was not given.
ShowInstDetails show
ShowUninstDetails show
BrandingText "$(BrandingLine)"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${DISPLAY_NAME} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

Var LogFile      ; the /LOG= file's handle, or empty
Var Placement    ; "upgrade" or "subfolder" when where it goes is news
Var FoldersMade  ; folders the installation made, from its own upwards
Var Users        ; for whom: "current" or "all", as the record says
Var Scope        ; the welcome page's line on for whom it installs
Var Upgrading    ; "1" when the folder holds an earlier installation of ours
Var EntryNote    ; why the uninstall entry's folder was not followed, or empty
Var Plan         ; the welcome page's line on an upgrade or a subfolder
Var News         ; the finish page's sentence on what happened
Var RootName     ; "HKCU" or "HKLM": where SHCTX points, for the log
Var RootHandle   ; the same as the system's handle of that root

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
; What happened, first on the finish page.
!define MUI_FINISHPAGE_TEXT "$News$\r$\n$\r$\n$(FinishText)"
; The details stay on screen until the user goes on.
!define MUI_FINISHPAGE_NOAUTOCLOSE
!define MUI_UNFINISHPAGE_NOAUTOCLOSE
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages follow the user's language: Korean on a Korean system, else
; English. The first language is the one taken when no other matches.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Korean"

LangString WelcomeText ${LANG_KOREAN} "quillarch: 링크를 열어 Quillarch 런처에 요청을 전달하는 프로그램을 설치합니다.$\r$\n$\r$\n설치 폴더: $INSTDIR$\r$\n$Scope$Plan"
LangString WelcomeText ${LANG_ENGLISH} "This installs the program that opens quillarch: links and passes them on to the Quillarch launcher.$\r$\n$\r$\nFolder: $INSTDIR$\r$\n$Scope$Plan"
LangString CurrentUserText ${LANG_KOREAN} "관리자 권한은 필요 없으며, 현재 사용자에게만 설치됩니다."
LangString CurrentUserText ${LANG_ENGLISH} "No administrator rights are needed; it is installed for the current user only."
LangString AllUsersText ${LANG_KOREAN} "이 컴퓨터의 모든 사용자에게 설치됩니다."
LangString AllUsersText ${LANG_ENGLISH} "It is installed for all users of this computer."
LangString FinishText ${LANG_KOREAN} "이제 브라우저에서 quillarch: 링크를 열 수 있습니다. 처음 열 때 브라우저가 프로그램 실행을 허용할지 물으면 허용하십시오.$\r$\n$\r$\n제거는 Windows 설정의 앱 목록에서 할 수 있습니다."
LangString FinishText ${LANG_ENGLISH} "quillarch: links now open from the browser. The first time, when the browser asks whether it may start the program, allow it.$\r$\n$\r$\nRemove it from the list of apps in the Windows settings."
; The name in the list of apps, in the installer's language.
LangString DisplayNameText ${LANG_KOREAN} "${KOREAN_NAME}"
LangString DisplayNameText ${LANG_ENGLISH} "${DISPLAY_NAME}"
LangString BrandingLine ${LANG_KOREAN} "${PUBLISHER} · ${KOREAN_NAME} ${VERSION}"
LangString BrandingLine ${LANG_ENGLISH} "${PUBLISHER} · ${DISPLAY_NAME} ${VERSION}"
; What the installer and the uninstaller report ($0 is the folder or the
; command in question).
LangString UpgradeText ${LANG_KOREAN} "이전 설치를 그 폴더에서 업데이트합니다: $INSTDIR"
LangString UpgradeText ${LANG_ENGLISH} "Updating the earlier installation in its folder: $INSTDIR"
LangString SubfolderText ${LANG_KOREAN} "고른 폴더가 비어 있지 않아 그 안의 ${PRODUCT} 폴더에 설치합니다: $INSTDIR"
LangString SubfolderText ${LANG_ENGLISH} "The chosen folder is not empty, so this installs into a ${PRODUCT} folder inside it: $INSTDIR"
LangString FolderBusyText ${LANG_KOREAN} "설치하지 않았습니다. 이 폴더에 다른 파일이 있습니다: $INSTDIR$\r$\n비어 있는 폴더나 새 폴더를 /D= 로 고르십시오."
LangString FolderBusyText ${LANG_ENGLISH} "Nothing was installed: this folder holds other files: $INSTDIR$\r$\nChoose an empty or a new folder with /D=."
LangString SchemeTakenText ${LANG_KOREAN} "quillarch: 링크를 열던 명령을 이 설치본으로 바꿉니다. 이전 명령: $0"
LangString SchemeTakenText ${LANG_ENGLISH} "quillarch: links now open this installation instead of: $0"
LangString SchemeKeptText ${LANG_KOREAN} "quillarch: 링크는 다른 곳의 처리기로 열리므로 그 등록을 그대로 둡니다: $0"
LangString SchemeKeptText ${LANG_ENGLISH} "quillarch: links open a handler elsewhere, so that registration is left as it is: $0"
LangString SchemeSharedText ${LANG_KOREAN} "quillarch 키에는 다른 프로그램의 값이 남아 있어 키를 그대로 둡니다."
LangString SchemeSharedText ${LANG_ENGLISH} "The quillarch key holds values of another program, so the key stays."
LangString EntryKeptText ${LANG_KOREAN} "앱 목록의 항목은 다른 폴더의 설치를 가리키므로 그대로 둡니다: $0"
LangString EntryKeptText ${LANG_ENGLISH} "The entry in the list of apps names an installation in another folder, so it is left as it is: $0"
LangString AllUsersRefusedText ${LANG_KOREAN} "설치하지 않았습니다. 모든 사용자용 설치(/AllUsers)에는 관리자 권한이 필요합니다. 관리자 권한으로 연 명령 프롬프트에서 다시 실행하거나, /AllUsers 없이 현재 사용자에게만 설치하십시오."
LangString AllUsersRefusedText ${LANG_ENGLISH} "Nothing was installed: installing for all users (/AllUsers) needs administrator rights. Run it again from a command prompt opened as administrator, or without /AllUsers for the current user only."
LangString UninstallRefusedText ${LANG_KOREAN} "제거하지 않았습니다. 이 설치는 모든 사용자용이어서 제거에는 관리자 권한이 필요합니다: $INSTDIR"
LangString UninstallRefusedText ${LANG_ENGLISH} "Nothing was removed: this installation is for all users, and removing it needs administrator rights: $INSTDIR"
LangString FolderKeptText ${LANG_KOREAN} "폴더에 다른 파일이 있어 그대로 둡니다: $0"
LangString FolderKeptText ${LANG_ENGLISH} "The folder holds other files, so it stays: $0"
LangString OutsideProgramsText ${LANG_KOREAN} "설치하지 않았습니다. 모든 사용자용 설치(/AllUsers)는 관리자만 바꿀 수 있는 Program Files 폴더 안에만 할 수 있는데, 이 폴더는 그 밖에 있습니다: $INSTDIR (실제 위치: $1)$\r$\nProgram Files 안의 폴더를 /D= 로 고르거나 /D= 없이 실행하십시오."
LangString OutsideProgramsText ${LANG_ENGLISH} "Nothing was installed: an installation for all users (/AllUsers) goes only inside a Program Files folder, which only administrators may change, and this folder lies outside: $INSTDIR (resolved: $1)$\r$\nChoose a folder inside Program Files with /D=, or leave /D= out."
LangString UnresolvedText ${LANG_KOREAN} "알 수 없음"
LangString UnresolvedText ${LANG_ENGLISH} "unknown"
LangString MachineCopyUnsafeText ${LANG_KOREAN} "설치하지 않았습니다. 이전의 모든 사용자용 설치가 Program Files 밖에 있어 다른 사용자도 그 파일을 바꿀 수 있습니다: $INSTDIR$\r$\n먼저 그 설치를 제거한 다음(앱 목록에서, 또는 그 폴더의 uninstall.exe로) 다시 설치하십시오."
LangString MachineCopyUnsafeText ${LANG_ENGLISH} "Nothing was installed: the earlier installation for all users lies outside Program Files, where other users may change its files: $INSTDIR$\r$\nUninstall it first (from the list of apps, or with uninstall.exe in that folder), then install again."
LangString EntryNotOursText ${LANG_KOREAN} "앱 목록의 항목이 가리키는 폴더에 이 프로그램의 설치가 없어 처음처럼 설치합니다: $0"
LangString EntryNotOursText ${LANG_ENGLISH} "The entry in the list of apps names a folder that holds no installation of ours, so this installs as a first installation: $0"
LangString OldLogRemovedText ${LANG_KOREAN} "이전 버전의 요청 기록은 링크를 그대로 담고 있어 지웠습니다: $0"
LangString OldLogRemovedText ${LANG_ENGLISH} "The request log of the earlier version holds links in clear, so it was removed: $0"
LangString UserDataRemovedText ${LANG_KOREAN} "이 사용자의 요청 기록과 설정을 지웠습니다: $0, HKCU\${SETTINGS_KEY}"
LangString UserDataRemovedText ${LANG_ENGLISH} "This user's request log and settings were removed: $0, HKCU\${SETTINGS_KEY}"
LangString UserDataKeptText ${LANG_KOREAN} "quillarch: 링크는 계속 다른 곳의 처리기로 열리므로 이 사용자의 요청 기록과 설정을 그대로 둡니다: $0"
LangString UserDataKeptText ${LANG_ENGLISH} "quillarch: links still open a handler elsewhere, which goes on using this user's request log and settings, so they stay: $0"
LangString SetupRunningText ${LANG_KOREAN} "다른 설치 또는 제거 프로그램이 실행 중입니다. 그것이 끝난 다음 다시 실행하십시오. 아무것도 바꾸지 않았습니다."
LangString SetupRunningText ${LANG_ENGLISH} "Another setup or uninstaller of this program is running. Nothing was changed; run this again when it has finished."
LangString RenamedText ${LANG_KOREAN} "실행 중이어서 지우지 못한 파일의 이름을 바꿔 두었습니다. 다음 설치나 제거 때 지워집니다: $0"
LangString RenamedText ${LANG_ENGLISH} "This file is in use, so it was renamed out of the way; the next installation or uninstallation removes it: $0"
; The log's line for each action, before the file, folder or value.
LangString RemovedText ${LANG_KOREAN} "지움: "
LangString RemovedText ${LANG_ENGLISH} "Removed: "
LangString WrittenText ${LANG_KOREAN} "씀: "
LangString WrittenText ${LANG_ENGLISH} "Written: "
LangString FolderMadeText ${LANG_KOREAN} "폴더 만듦: "
LangString FolderMadeText ${LANG_ENGLISH} "Folder made: "
LangString FolderRemovedText ${LANG_KOREAN} "폴더 지움: "
LangString FolderRemovedText ${LANG_ENGLISH} "Folder removed: "
LangString ValueWrittenText ${LANG_KOREAN} "레지스트리 값 씀: "
LangString ValueWrittenText ${LANG_ENGLISH} "Registry value written: "
LangString ValueKeptText ${LANG_KOREAN} "레지스트리 값 그대로 둠: "
LangString ValueKeptText ${LANG_ENGLISH} "Registry value kept: "
LangString ValueRemovedText ${LANG_KOREAN} "레지스트리 값 지움: "
LangString ValueRemovedText ${LANG_ENGLISH} "Registry value removed: "
LangString KeyRemovedText ${LANG_KOREAN} "레지스트리 키 지움: "
LangString KeyRemovedText ${LANG_ENGLISH} "Registry key removed: "
LangString DefaultValueText ${LANG_KOREAN} "(기본값)"
LangString DefaultValueText ${LANG_ENGLISH} "(default)"
LangString InstalledText ${LANG_KOREAN} "설치를 마쳤습니다: ${KOREAN_NAME} ${VERSION}, $INSTDIR"
LangString InstalledText ${LANG_ENGLISH} "Installed: ${DISPLAY_NAME} ${VERSION} in $INSTDIR"
LangString UninstalledText ${LANG_KOREAN} "제거를 마쳤습니다: $INSTDIR"
LangString UninstalledText ${LANG_ENGLISH} "Uninstalled: $INSTDIR"
; The finish page's first sentence, what is news (for an upgrade, a
; subfolder or a scheme taken over, the lines the log has for them).
LangString FirstInstallNews ${LANG_KOREAN} "처음 설치했습니다: $INSTDIR"
LangString FirstInstallNews ${LANG_ENGLISH} "This is a first installation, in: $INSTDIR"
LangString NewerInstalledText ${LANG_KOREAN} "설치하지 않았습니다. 더 새로운 버전($0)이 이미 설치되어 있습니다: $INSTDIR$\r$\n이 버전(${VERSION})으로 되돌리려면 /AllowDowngrade 를 붙여 실행하십시오."
LangString NewerInstalledText ${LANG_ENGLISH} "Nothing was installed: a newer version ($0) is installed already: $INSTDIR$\r$\nTo go back to this version (${VERSION}) on purpose, run it with /AllowDowngrade."
LangString DowngradeText ${LANG_KOREAN} "/AllowDowngrade: 더 새로운 버전($0)을 이 버전(${VERSION})으로 바꿉니다."
LangString DowngradeText ${LANG_ENGLISH} "/AllowDowngrade: the newer version ($0) is replaced with this version (${VERSION})."
LangString CheckShortcutName ${LANG_KOREAN} "${CHECK_SHORTCUT_KOREAN}"
LangString CheckShortcutName ${LANG_ENGLISH} "${CHECK_SHORTCUT_ENGLISH}"
LangString RecordKeptText ${LANG_KOREAN} "이 프로그램의 파일을 모두 지우지 못해 설치 기록(${RECORD})과 폴더를 남깁니다: $INSTDIR"
LangString RecordKeptText ${LANG_ENGLISH} "Not every file of ours could be removed, so the installation's record (${RECORD}) and its folder stay: $INSTDIR"


; The report: each line goes to the details list and, when "/LOG=<file>"
; was given, to that file, which a silent run has in place of the list.
; WriteFile writes through, and the handle closes with the process.
!macro REPORT_FUNCTIONS un
  Function ${un}OpenLog
    ${${un}GetParameters} $0
    ClearErrors
    ${${un}GetOptions} $0 "/LOG=" $1
    ${IfNot} ${Errors}
    ${AndIf} $1 != ""
      FileOpen $LogFile $1 a
      ${If} $LogFile != ""
        FileSeek $LogFile 0 END $2
        ${If} $2 == 0
          FileWriteWord $LogFile 0xFEFF
        ${EndIf}
      ${EndIf}
    ${EndIf}
  FunctionEnd

  Function ${un}Report
    Exch $0
    SetDetailsPrint listonly
    DetailPrint $0
    SetDetailsPrint none
    ${If} $LogFile != ""
      FileWriteUTF16LE $LogFile "$0$\r$\n"
    ${EndIf}
    Pop $0
  FunctionEnd
!macroend
!insertmacro REPORT_FUNCTIONS ""
!insertmacro REPORT_FUNCTIONS "un."

!macro REPORT un text
  Push `${text}`
  Call ${un}Report
!macroend
!define Report `!insertmacro REPORT ""`
!define un.Report `!insertmacro REPORT "un."`

; Whether a value or a key is there below the root SHCTX names: "1" or
; "0" on the stack.
; The installer asks only for a link the build leaves out.
!define VALUES_ASKED_FOR_un. 1
!define VALUES_ASKED_FOR_ 0
!if "${HELP_LINK}" == ""
  !define /redef VALUES_ASKED_FOR_ 1
!endif
!if "${ABOUT_URL}" == ""
  !define /redef VALUES_ASKED_FOR_ 1
!endif
!macro REGISTRY_FUNCTIONS un
  !if ${VALUES_ASKED_FOR_${un}} == 1
  Function ${un}ValueExists  ; key, value name (pushed in that order)
    Exch $1
    Exch
    Exch $0
    ; RRF_RT_ANY, no data asked for.
    System::Call 'advapi32::RegGetValueW(p $RootHandle, w r0, w r1, i 0xffff, p 0, p 0, p 0) i .r0'
    ${If} $0 = 0
      StrCpy $0 1
    ${Else}
      StrCpy $0 0
    ${EndIf}
    Pop $1
    Exch $0
  FunctionEnd
  !endif
!macroend
!insertmacro REGISTRY_FUNCTIONS ""
!insertmacro REGISTRY_FUNCTIONS "un."

; Only the uninstaller removes keys.
Function un.KeyExists  ; key
  Exch $0
  Push $1
  ; KEY_READ
  System::Call 'advapi32::RegOpenKeyExW(p $RootHandle, w r0, i 0, i 0x20019, *p .r1) i .r0'
  ${If} $0 = 0
    System::Call 'advapi32::RegCloseKey(p r1)'
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd

; Every change to a file or the registry goes through these, which report
; it as it happens (the NSIS build at hand logs nothing of its own).
!macro VALUE_LABEL value
  !if `${value}` == ``
    !define /redef VALUE_LABEL "$(DefaultValueText)"
  !else
    !define /redef VALUE_LABEL `${value}`
  !endif
!macroend

!macro WRITE_REG_STR un key value data
  WriteRegStr SHCTX `${key}` `${value}` `${data}`
  !insertmacro VALUE_LABEL `${value}`
  ${${un}Report} `$(ValueWrittenText)$RootName\${key}, ${VALUE_LABEL} = ${data}`
!macroend
!define WriteRegStrLogged `!insertmacro WRITE_REG_STR ""`

!macro WRITE_REG_DWORD un key value data
  WriteRegDWORD SHCTX `${key}` `${value}` `${data}`
  ${${un}Report} `$(ValueWrittenText)$RootName\${key}, ${value} = ${data}`
!macroend
!define WriteRegDWORDLogged `!insertmacro WRITE_REG_DWORD ""`

!macro VALUE_KEPT un key value data
  !insertmacro VALUE_LABEL `${value}`
  ${${un}Report} `$(ValueKeptText)$RootName\${key}, ${VALUE_LABEL} = ${data}`
!macroend
!define ValueKept `!insertmacro VALUE_KEPT ""`
!define un.ValueKept `!insertmacro VALUE_KEPT "un."`

!macro DELETE_REG_VALUE un key value
  Push `${key}`
  Push `${value}`
  Call ${un}ValueExists
  Pop $R9
  ${If} $R9 == 1
    DeleteRegValue SHCTX `${key}` `${value}`
    !insertmacro VALUE_LABEL `${value}`
    ${${un}Report} `$(ValueRemovedText)$RootName\${key}, ${VALUE_LABEL}`
  ${EndIf}
!macroend
!define DeleteRegValueLogged `!insertmacro DELETE_REG_VALUE ""`
!define un.DeleteRegValueLogged `!insertmacro DELETE_REG_VALUE "un."`

!macro DELETE_REG_KEY un flag key
  Push `${key}`
  Call ${un}KeyExists
  Pop $R9
  ${If} $R9 == 1
    DeleteRegKey ${flag} SHCTX `${key}`
    Push `${key}`
    Call ${un}KeyExists
    Pop $R9
    ${IfThen} $R9 == 0 ${|} ${${un}Report} `$(KeyRemovedText)$RootName\${key}` ${|}
  ${EndIf}
!macroend
!define un.DeleteRegKeyLogged `!insertmacro DELETE_REG_KEY "un." ""`
!define un.DeleteEmptyRegKeyLogged `!insertmacro DELETE_REG_KEY "un." "/ifempty"`

!macro DELETE_FILE un path
  ${If} ${FileExists} `${path}`
    Delete `${path}`
    ${IfNotThen} ${FileExists} `${path}` ${|} ${${un}Report} `$(RemovedText)${path}` ${|}
  ${EndIf}
!macroend
!define DeleteLogged `!insertmacro DELETE_FILE ""`
!define un.DeleteLogged `!insertmacro DELETE_FILE "un."`

!macro REMOVE_FOLDER un path
  ${If} ${FileExists} `${path}\*.*`
    RMDir `${path}`
    ${IfNotThen} ${FileExists} `${path}\*.*` ${|} ${${un}Report} `$(FolderRemovedText)${path}` ${|}
  ${EndIf}
!macroend
!define RMDirLogged `!insertmacro REMOVE_FOLDER ""`
!define un.RMDirLogged `!insertmacro REMOVE_FOLDER "un."`

; Removes the current user's request log, the older one beside it and their
; folder when it is then empty; the folder in $0, and on the stack "1" when
; there was a log to remove. LOCALAPPDATA is where the handler finds it.
!macro REQUEST_LOG_FUNCTIONS un
  Function ${un}RemoveRequestLog
    StrCpy $1 0
    ReadEnvStr $0 LOCALAPPDATA
    ${If} $0 != ""
      StrCpy $0 "$0\${LOG_FOLDER}"
      ${If} ${FileExists} "$0\${LOG_FILE}"
      ${OrIf} ${FileExists} "$0\${OLD_LOG_FILE}"
        StrCpy $1 1
      ${EndIf}
      ${${un}DeleteLogged} "$0\${LOG_FILE}"
      ${${un}DeleteLogged} "$0\${OLD_LOG_FILE}"
      ${${un}RMDirLogged} "$0"
    ${EndIf}
    Push $1
  FunctionEnd
!macroend
!insertmacro REQUEST_LOG_FUNCTIONS ""
!insertmacro REQUEST_LOG_FUNCTIONS "un."

!macro FOLDER_FUNCTIONS un
  ; Waits for the setup lock of the kind in $Users; stops, with a code of
  ; its own, when another setup holds it too long. The lock is held until
  ; the process ends (the system releases it then).
  Function ${un}TakeSetupLock
    ${If} $Users == "all"
      StrCpy $0 "${SETUP_LOCK_ALL}"
    ${Else}
      StrCpy $0 "${SETUP_LOCK_CURRENT}"
    ${EndIf}
    System::Call 'kernel32::CreateMutexW(p 0, i 0, w r0) p .r1'
    ${If} $1 != 0
      ${Do}
        StrCpy $3 0
        ${Do}
          System::Call 'kernel32::WaitForSingleObject(p r1, i 1000) i .r2'
          ; WAIT_OBJECT_0, or WAIT_ABANDONED when the other ended without
          ; letting go: ours either way.
          ${If} $2 = 0
          ${OrIf} $2 = 0x80
            Return
          ${EndIf}
          IntOp $3 $3 + 1
        ${LoopUntil} $3 >= ${SETUP_WAIT_SECONDS}
        MessageBox MB_ICONEXCLAMATION|MB_RETRYCANCEL "$(SetupRunningText)" /SD IDCANCEL IDRETRY wait_again
        ${ExitDo}
        wait_again:
      ${Loop}
    ${EndIf}
    ${${un}Report} "$(SetupRunningText)"
    SetErrorLevel ${EXIT_SETUP_RUNNING}
    Abort
  FunctionEnd

  ; Removes the files by the name on the stack that an earlier
  ; uninstallation renamed out of the way, as far as their programs have
  ; ended since.
  Function ${un}SweepLeftoversOf
    Exch $0
    Push $1
    Push $2
    FindFirst $1 $2 "$INSTDIR\$0${LEFTOVER_SUFFIX}*"
    ${DoWhile} $2 != ""
      ${IfNot} ${FileExists} "$INSTDIR\$2\*.*"
        ClearErrors
        Delete "$INSTDIR\$2"
        ${IfNot} ${Errors}
          ${${un}Report} "$(RemovedText)$INSTDIR\$2"
        ${EndIf}
      ${EndIf}
      FindNext $1 $2
    ${Loop}
    FindClose $1
    Pop $2
    Pop $1
    Pop $0
  FunctionEnd

  Function ${un}SweepLeftovers
    Push "${PROGRAM}"
    Call ${un}SweepLeftoversOf
    Push "${DOCTOR_PROGRAM}"
    Call ${un}SweepLeftoversOf
    Push "${UNINSTALLER}"
    Call ${un}SweepLeftoversOf
  FunctionEnd

  ; A file of ours by the name on the stack that is still there (its
  ; program runs) is renamed to the first free <name>.removed-<n>; a folder
  ; by that name is not ours to move.
  Function ${un}MoveAside
    Exch $0
    Push $1
    Push $2
    ${If} ${FileExists} "$INSTDIR\$0"
    ${AndIfNot} ${FileExists} "$INSTDIR\$0\*.*"
      StrCpy $1 1
      ${Do}
        StrCpy $2 "$INSTDIR\$0${LEFTOVER_SUFFIX}$1"
        ${IfNot} ${FileExists} $2
          ClearErrors
          Rename "$INSTDIR\$0" $2
          ${IfNot} ${Errors}
            Push $0
            StrCpy $0 $2
            ${${un}Report} "$(RenamedText)"
            Pop $0
            ; For all users the system may remove it at the next start,
            ; which needs an administrator, as such an installation does.
            ${If} $Users == "all"
              Delete /REBOOTOK $2
            ${EndIf}
          ${EndIf}
          ${ExitDo}
        ${EndIf}
        IntOp $1 $1 + 1
      ${LoopUntil} $1 > 99
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
  FunctionEnd
!macroend
!insertmacro FOLDER_FUNCTIONS ""
!insertmacro FOLDER_FUNCTIONS "un."

; Whether the folder holds an installation of ours of this kind (see
; RECORD); one of the other kind is another installation: "1" or "0" on the
; stack.
Function IsOurs
  Exch $0
  Push $1
  Push $2
  StrCpy $2 0
  ClearErrors
  ReadINIStr $1 "$0\${RECORD}" "uninstall" "product"
  ${If} ${Errors}
    ; No product key: ours only as 1.0.0 left it.
    ClearErrors
    ReadINIStr $1 "$0\${RECORD}" "uninstall" "folders_made"
    ReadINIStr $1 "$0\${RECORD}" "uninstall" "users"
    ${IfNot} ${Errors}
    ${AndIf} ${FileExists} "$0\${PROGRAM}"
      StrCpy $2 1
    ${EndIf}
  ${ElseIf} $1 == "${PRODUCT}"
    StrCpy $2 1
  ${EndIf}
  ${If} $2 == 1
    ReadINIStr $1 "$0\${RECORD}" "uninstall" "users"
    ${IfThen} $1 != $Users ${|} StrCpy $2 0 ${|}
  ${EndIf}
  StrCpy $0 $2
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The folder spelt out in full as the system reads it: no "." or ".."
; parts, backslashes only, no backslash at its end (but for a drive's
; root); empty when it cannot be.
Function FullPath
  Exch $0
  Push $1
  Push $2
  System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 = 0
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    StrCpy $0 ""
  ${Else}
    StrCpy $0 $1
    StrLen $1 $0
    StrCpy $2 $0 1 -1
    ${If} $2 == "\"
    ${AndIf} $1 > 3
      StrCpy $0 $0 -1
    ${EndIf}
  ${EndIf}
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Where a full path lies as the system resolves it: the final path of its
; nearest existing part (long names, links and junctions followed), and
; after it the rest, which names folders still to be made. Without the
; "\\?\" prefix; empty when no part of it can be opened.
Function ResolvedPath
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 ""
  ${Do}
    ; FILE_READ_ATTRIBUTES, every sharing mode, OPEN_EXISTING, and
    ; FILE_FLAG_BACKUP_SEMANTICS, which opens folders too.
    System::Call 'kernel32::CreateFileW(w r0, i 0x80, i 7, p 0, i 3, i 0x02000000, p 0) p .r2'
    ${IfThen} $2 != -1 ${|} ${ExitDo} ${|}
    ; Up one part: the part goes to the front of the rest.
    StrLen $3 $0
    ${Do}
      IntOp $3 $3 - 1
      ${IfThen} $3 < 0 ${|} ${ExitDo} ${|}
      StrCpy $2 $0 1 $3
    ${LoopUntil} $2 == "\"
    StrCpy $2 $0 "" $3
    ${If} $3 < 0
    ${OrIf} $2 == "\"
      ; Nothing left to go up to (a drive or share that is not there).
      StrCpy $0 ""
      Goto resolved_done
    ${EndIf}
    StrCpy $1 "$2$1"
    StrCpy $0 $0 $3
    ; A bare "C:" would name the drive's current folder, not its root.
    StrCpy $2 $0 1 -1
    ${IfThen} $2 == ":" ${|} StrCpy $0 "$0\" ${|}
  ${Loop}
  System::Call 'kernel32::GetFinalPathNameByHandleW(p r2, w .r3, i ${NSIS_MAX_STRLEN}, i 0) i .r0'
  System::Call 'kernel32::CloseHandle(p r2)'
  ${If} $0 = 0
  ${OrIf} $0 >= ${NSIS_MAX_STRLEN}
    StrCpy $0 ""
    Goto resolved_done
  ${EndIf}
  StrCpy $2 $3 4
  ${If} $2 == "\\?\"
    StrCpy $3 $3 "" 4
    StrCpy $2 $3 4
    ${If} $2 == "UNC\"
      StrCpy $3 $3 "" 3
      StrCpy $3 "\$3"
    ${EndIf}
  ${EndIf}
  StrCpy $2 $3 1 -1
  ${IfThen} $2 == "\" ${|} StrCpy $3 $3 -1 ${|}
  StrCpy $0 "$3$1"
  resolved_done:
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Whether a resolved path lies inside the resolved Program Files folder
; with the given shell folder id: "1" or "0" on the stack.
Function IsInsideShellFolder
  Exch $1  ; the folder id
  Exch
  Exch $0  ; the path
  Push $2
  Push $3
  StrCpy $3 0
  System::Call 'shell32::SHGetFolderPathW(p 0, i r1, p 0, i 0, w .r2) i .r1'
  ${If} $1 = 0
    Push $2
    Call ResolvedPath
    Pop $2
    ${If} $2 != ""
      ; Inside: the folder and a backslash begin the path, so that
      ; "C:\Program Files Evil" is not inside "C:\Program Files".
      StrLen $1 "$2\"
      StrCpy $1 $0 $1
      ${IfThen} $1 == "$2\" ${|} StrCpy $3 1 ${|}
    ${EndIf}
  ${EndIf}
  StrCpy $0 $3
  Pop $3
  Pop $2
  Exch
  Pop $1
  Exch $0
FunctionEnd

; An installation for all users goes where only administrators write: the
; folder, as the system resolves it, lies inside one of the Program Files
; folders, and then it is installed by that resolved path, which no user
; can point elsewhere later. Anything else stops here, before any change.
Function RefuseUnsafeMachineFolder
  Push $INSTDIR
  Call ResolvedPath
  Pop $1
  StrCpy $0 0
  ${If} $1 != ""
    Push $1
    Push ${CSIDL_PROGRAM_FILES}
    Call IsInsideShellFolder
    Pop $0
    ${If} $0 != 1
      Push $1
      Push ${CSIDL_PROGRAM_FILESX86}
      Call IsInsideShellFolder
      Pop $0
    ${EndIf}
  ${EndIf}
  ${If} $0 == 1
    StrCpy $INSTDIR $1
    Return
  ${EndIf}
  ${If} $Upgrading == 1
    ${Report} "$(MachineCopyUnsafeText)"
    MessageBox MB_ICONSTOP|MB_OK "$(MachineCopyUnsafeText)" /SD IDOK
    SetErrorLevel ${EXIT_MACHINE_COPY_UNSAFE}
  ${Else}
    ${IfThen} $1 == "" ${|} StrCpy $1 "$(UnresolvedText)" ${|}
    ${Report} "$(OutsideProgramsText)"
    MessageBox MB_ICONSTOP|MB_OK "$(OutsideProgramsText)" /SD IDOK
    SetErrorLevel ${EXIT_OUTSIDE_PROGRAMS}
  ${EndIf}
  Abort
FunctionEnd

Function .onInit
  Call OpenLog
  ; For all users only when asked for and allowed: a per-user installation
  ; never asks for rights (the manifest says asInvoker), and without them
  ; an installation for all users stops before it changes anything.
  StrCpy $Users "current"
  StrCpy $Scope "$(CurrentUserText)"
  StrCpy $RootName "HKCU"
  StrCpy $RootHandle 0x80000001
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      ${Report} "$(AllUsersRefusedText)"
      MessageBox MB_ICONSTOP|MB_OK "$(AllUsersRefusedText)" /SD IDOK
      SetErrorLevel ${EXIT_NO_RIGHTS}
      Abort
    ${EndIf}
    StrCpy $Users "all"
    StrCpy $Scope "$(AllUsersText)"
    StrCpy $RootName "HKLM"
    StrCpy $RootHandle 0x80000002
    SetShellVarContext all
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} $Users == "all"
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
  Push $INSTDIR
  Call FullPath
  Pop $0
  ${IfThen} $0 != "" ${|} StrCpy $INSTDIR $0 ${|}
  Call TakeSetupLock
  Call ChooseFolder
  ${If} $Users == "all"
    Call RefuseUnsafeMachineFolder
  ${EndIf}
  Call RefuseDowngrade
  ${If} $Placement == "upgrade"
    StrCpy $Plan "$\r$\n$\r$\n$(UpgradeText)"
  ${ElseIf} $Placement == "subfolder"
    StrCpy $Plan "$\r$\n$\r$\n$(SubfolderText)"
  ${EndIf}
FunctionEnd

; "1" on the stack when the text is a version of numbers between dots.
Function IsPlainVersion
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $2 1
  ${IfThen} $0 == "" ${|} StrCpy $2 0 ${|}
  StrCpy $1 0
  ${Do}
    StrCpy $3 $0 1 $1
    ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    ${If} $3 != "."
      ${IfThen} $3 < "0" ${|} StrCpy $2 0 ${|}
      ${IfThen} $3 > "9" ${|} StrCpy $2 0 ${|}
    ${EndIf}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $2
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; An older setup does not replace a newer installation of its kind (by the
; entry's DisplayVersion, compared part by part as numbers) unless asked
; to with /AllowDowngrade; the same version installs again in place.
Function RefuseDowngrade
  ${If} $Upgrading != 1
    Return
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  Push $0
  Call FullPath
  Pop $0
  ${If} $0 != $INSTDIR
    Return
  ${EndIf}
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "DisplayVersion"
  Push $0
  Call IsPlainVersion
  Pop $1
  ${If} $1 != 1
    Return
  ${EndIf}
  ${VersionCompare} $0 "${VERSION}" $1
  ${If} $1 != 1
    Return
  ${EndIf}
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/AllowDowngrade" $2
  ${IfNot} ${Errors}
    ${Report} "$(DowngradeText)"
    Return
  ${EndIf}
  ${Report} "$(NewerInstalledText)"
  MessageBox MB_ICONSTOP|MB_OK "$(NewerInstalledText)" /SD IDOK
  SetErrorLevel ${EXIT_NEWER_INSTALLED}
  Abort
FunctionEnd

; Where the installation goes, starting from the folder asked for.
Function ChooseFolder
  ; An upgrade goes where the first installation went, whatever /D= says,
  ; so that no second copy is left behind; but only into a folder that is
  ; ours: the entry may name any folder.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
    Push $0
    Call FullPath
    Pop $1
    Push $1
    Call IsOurs
    Pop $2
    ${If} $1 != ""
    ${AndIf} $2 == 1
      StrCpy $INSTDIR $1
      StrCpy $Upgrading 1
      StrCpy $Placement "upgrade"
      Return
    ${EndIf}
    StrCpy $EntryNote "$(EntryNotOursText)"
  ${EndIf}
  ; A folder of ours is an installation whose entry was lost; one of the
  ; other kind, or another program's record, is not ours to take over.
  Push $INSTDIR
  Call IsOurs
  Pop $0
  ${If} $0 == 1
    StrCpy $Upgrading 1
    StrCpy $Placement "upgrade"
    Return
  ${EndIf}
  ; Into a folder that holds anything, the installation goes into a folder
  ; of its own, so that nothing there is written over or removed.
  ${DirState} "$INSTDIR" $0
  ${If} $0 == 1
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    Push $INSTDIR
    Call IsOurs
    Pop $0
    ${If} $0 == 1
      StrCpy $Upgrading 1
      StrCpy $Placement "upgrade"
      Return
    ${EndIf}
    ${DirState} "$INSTDIR" $0
    ${If} $0 == 1
      ${Report} "$(FolderBusyText)"
      MessageBox MB_ICONSTOP|MB_OK "$(FolderBusyText)" /SD IDOK
      SetErrorLevel ${EXIT_FOLDER_BUSY}
      Abort
    ${EndIf}
    StrCpy $Placement "subfolder"
  ${EndIf}
FunctionEnd

; The uninstaller removes the kind of installation its record names, in
; that kind's keys only.
Function un.onInit
  Call un.OpenLog
  ReadINIStr $Users "$INSTDIR\${RECORD}" "uninstall" "users"
  StrCpy $RootName "HKCU"
  StrCpy $RootHandle 0x80000001
  ${If} $Users == "all"
    StrCpy $RootName "HKLM"
    StrCpy $RootHandle 0x80000002
    UserInfo::GetAccountType
    Pop $0
    ${If} $0 != "Admin"
      ${un.Report} "$(UninstallRefusedText)"
      MessageBox MB_ICONSTOP|MB_OK "$(UninstallRefusedText)" /SD IDOK
      Abort
    ${EndIf}
    SetShellVarContext all
  ${EndIf}
  Call un.TakeSetupLock
FunctionEnd

Section "Install"
  ; The list shows the reported lines only, each as it happens.
  SetDetailsPrint none
  ${If} $EntryNote != ""
    ${Report} $EntryNote
  ${EndIf}
  ${If} $Placement == "upgrade"
    StrCpy $News "$(UpgradeText)"
  ${ElseIf} $Placement == "subfolder"
    StrCpy $News "$(SubfolderText)"
  ${Else}
    StrCpy $News "$(FirstInstallNews)"
  ${EndIf}
  ${Report} $News
  ; The request log of a version before 1.1.0 holds links in clear: an
  ; upgrade from one (a record without the product, or of an older version)
  ; removes the current user's.
  ${If} $Upgrading == 1
    ClearErrors
    ReadINIStr $0 "$INSTDIR\${RECORD}" "uninstall" "product"
    ReadINIStr $1 "$INSTDIR\${RECORD}" "uninstall" "version"
    StrCpy $2 2
    ${IfNot} ${Errors}
      ${VersionCompare} $1 "${VERSION}" $2
    ${EndIf}
    ${If} $2 == 2
      Call RemoveRequestLog
      Pop $1
      ${IfThen} $1 == 1 ${|} ${Report} "$(OldLogRemovedText)" ${|}
    ${EndIf}
  ${EndIf}
  ; The folders made are counted before they are made: the installation's
  ; own and each missing one above it. An upgrade keeps the first count.
  ClearErrors
  ReadINIStr $FoldersMade "$INSTDIR\${RECORD}" "uninstall" "folders_made"
  ${If} ${Errors}
    StrCpy $FoldersMade 0
    StrCpy $0 "$INSTDIR"
    ${DoUntil} $0 == ""
      ${IfThen} ${FileExists} "$0\*.*" ${|} ${ExitDo} ${|}
      IntOp $FoldersMade $FoldersMade + 1
      ${GetParent} "$0" $0
    ${Loop}
  ${EndIf}

  ; The record first: a folder that holds it is ours even when the files
  ; are only half written (a setup that was ended midway).
  ${IfNot} ${FileExists} "$INSTDIR\*.*"
    CreateDirectory "$INSTDIR"
    ${Report} "$(FolderMadeText)$INSTDIR"
  ${EndIf}
  WriteINIStr "$INSTDIR\${RECORD}" "uninstall" "product" "${PRODUCT}"
  WriteINIStr "$INSTDIR\${RECORD}" "uninstall" "version" "${VERSION}"
  WriteINIStr "$INSTDIR\${RECORD}" "uninstall" "folders_made" $FoldersMade
  WriteINIStr "$INSTDIR\${RECORD}" "uninstall" "users" $Users
  FlushINI "$INSTDIR\${RECORD}"
  ${Report} "$(WrittenText)$INSTDIR\${RECORD}"
  ; A running copy of the earlier version is moved out of the way, and
  ; what an earlier uninstallation moved so goes now when it can.
  ${If} $Upgrading == 1
    Call SweepLeftovers
    ${DeleteLogged} "$INSTDIR\${PROGRAM}"
    Push "${PROGRAM}"
    Call MoveAside
    ${DeleteLogged} "$INSTDIR\${DOCTOR_PROGRAM}"
    Push "${DOCTOR_PROGRAM}"
    Call MoveAside
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM}" "${HANDLER}"
  ${Report} "$(WrittenText)$INSTDIR\${PROGRAM}"
  ; The help desks' tool, beside the handler.
  File "/oname=${DOCTOR_PROGRAM}" "${DOCTOR}"
  ${Report} "$(WrittenText)$INSTDIR\${DOCTOR_PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${Report} "$(WrittenText)$INSTDIR\${UNINSTALLER}"

  ; The doctor's installation check in the Start menu (the user's, or for
  ; all users the common one), by the name in this installer's language.
  ${DeleteLogged} "$SMPROGRAMS\${CHECK_SHORTCUT_ENGLISH}.lnk"
  ${DeleteLogged} "$SMPROGRAMS\${CHECK_SHORTCUT_KOREAN}.lnk"
  CreateShortcut "$SMPROGRAMS\$(CheckShortcutName).lnk" "$INSTDIR\${DOCTOR_PROGRAM}" "" \
    "$INSTDIR\${PROGRAM}" 0
  ${Report} "$(WrittenText)$SMPROGRAMS\$(CheckShortcutName).lnk"

  ; The scheme: our three values, as register.cmd writes them; every other
  ; value and subkey of the key stays.
  ReadRegStr $0 SHCTX "${OPEN_COMMAND_KEY}" ""
  ${If} $0 != ""
  ${AndIf} $0 != '"$INSTDIR\${PROGRAM}" "%1"'
    ${Report} "$(SchemeTakenText)"
    StrCpy $News "$News$\r$\n$(SchemeTakenText)"
  ${EndIf}
  ${WriteRegStrLogged} "${SCHEME_KEY}" "" "URL:quillarch"
  ${WriteRegStrLogged} "${SCHEME_KEY}" "URL Protocol" ""
  ${WriteRegStrLogged} "${OPEN_COMMAND_KEY}" "" '"$INSTDIR\${PROGRAM}" "%1"'
  ; The links' icon is ours only where no other program has set one.
  ReadRegStr $0 SHCTX "${SCHEME_KEY}\DefaultIcon" ""
  ${If} $0 == ""
    ${WriteRegStrLogged} "${SCHEME_KEY}\DefaultIcon" "" '"$INSTDIR\${PROGRAM}",0'
  ${ElseIf} $0 != '"$INSTDIR\${PROGRAM}",0'
    ${ValueKept} "${SCHEME_KEY}\DefaultIcon" "" $0
  ${EndIf}

  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "DisplayName" "$(DisplayNameText)"
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${PROGRAM}",0'
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  ; An upgrade leaves no link of an earlier build behind.
  !if "${HELP_LINK}" != ""
    ${WriteRegStrLogged} "${UNINSTALL_KEY}" "HelpLink" "${HELP_LINK}"
  !else
    ${DeleteRegValueLogged} "${UNINSTALL_KEY}" "HelpLink"
  !endif
  !if "${ABOUT_URL}" != ""
    ${WriteRegStrLogged} "${UNINSTALL_KEY}" "URLInfoAbout" "${ABOUT_URL}"
  !else
    ${DeleteRegValueLogged} "${UNINSTALL_KEY}" "URLInfoAbout"
  !endif
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\${UNINSTALLER}"'
  ${WriteRegStrLogged} "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\${UNINSTALLER}" /S'
  ${WriteRegDWORDLogged} "${UNINSTALL_KEY}" "NoModify" 1
  ${WriteRegDWORDLogged} "${UNINSTALL_KEY}" "NoRepair" 1
  ; In kilobytes, as the list of apps shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${WriteRegDWORDLogged} "${UNINSTALL_KEY}" "EstimatedSize" $0
  ${Report} "$(InstalledText)"
SectionEnd

; Removes our scheme values while the open command names this copy, and the
; key only when nothing of another program is left in it. A registration of
; another copy (unpacked from the ZIP, or installed elsewhere) stays.
Function un.RemoveScheme
  ; Our icon names the program just deleted; another program's stays.
  ReadRegStr $0 SHCTX "${SCHEME_KEY}\DefaultIcon" ""
  ${If} $0 == '"$INSTDIR\${PROGRAM}",0'
    ${un.DeleteRegValueLogged} "${SCHEME_KEY}\DefaultIcon" ""
    ${un.DeleteEmptyRegKeyLogged} "${SCHEME_KEY}\DefaultIcon"
  ${ElseIf} $0 != ""
    ${un.ValueKept} "${SCHEME_KEY}\DefaultIcon" "" $0
  ${EndIf}
  ReadRegStr $0 SHCTX "${OPEN_COMMAND_KEY}" ""
  ${If} $0 == ""
    Return
  ${EndIf}
  ${If} $0 != '"$INSTDIR\${PROGRAM}" "%1"'
    ${un.ValueKept} "${OPEN_COMMAND_KEY}" "" $0
    ${un.Report} "$(SchemeKeptText)"
    Return
  ${EndIf}
  ${un.DeleteRegValueLogged} "${OPEN_COMMAND_KEY}" ""
  ${un.DeleteEmptyRegKeyLogged} "${OPEN_COMMAND_KEY}"
  ${un.DeleteEmptyRegKeyLogged} "${SCHEME_KEY}\shell\open"
  ${un.DeleteEmptyRegKeyLogged} "${SCHEME_KEY}\shell"
  ${un.DeleteRegValueLogged} "${SCHEME_KEY}" "URL Protocol"
  ReadRegStr $0 SHCTX "${SCHEME_KEY}" ""
  ${If} $0 == "URL:quillarch"
    ${un.DeleteRegValueLogged} "${SCHEME_KEY}" ""
  ${EndIf}
  ${un.DeleteEmptyRegKeyLogged} "${SCHEME_KEY}"
  ClearErrors
  EnumRegKey $0 SHCTX "${SCHEME_KEY}" 0
  ${IfNot} ${Errors}
    ${un.Report} "$(SchemeSharedText)"
  ${EndIf}
FunctionEnd

; The program file a command line starts (its first word, quoted or not),
; by its name alone, on the stack.
Function un.CommandProgramName
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $1 $0 1
  ${If} $1 == '"'
    StrCpy $0 $0 "" 1
    StrCpy $2 '"'
  ${Else}
    StrCpy $2 " "
  ${EndIf}
  StrCpy $1 0
  ${Do}
    StrCpy $3 $0 1 $1
    ${IfThen} $3 == "" ${|} ${ExitDo} ${|}
    ${IfThen} $3 == $2 ${|} ${ExitDo} ${|}
    IntOp $1 $1 + 1
  ${Loop}
  StrCpy $0 $0 $1
  ${un.GetFileName} $0 $0
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; The user's request log and the handler's settings go with the user's
; installation, unless this user's links still open a copy of the handler
; elsewhere (a ZIP copy's registration, or else the machine's), which goes
; on writing and reading them. A name is enough here: it can only keep them.
Function un.RemoveUserData
  ReadRegStr $0 HKCU "${OPEN_COMMAND_KEY}" ""
  ${IfThen} $0 == "" ${|} ReadRegStr $0 HKLM "${OPEN_COMMAND_KEY}" "" ${|}
  ${If} $0 != ""
    Push $0
    Call un.CommandProgramName
    Pop $1
    ${If} $1 == "${PROGRAM}"
      ${un.Report} "$(UserDataKeptText)"
      Return
    ${EndIf}
  ${EndIf}
  Call un.RemoveRequestLog
  Pop $1
  ClearErrors
  EnumRegValue $2 HKCU "${SETTINGS_KEY}" 0
  ${IfNot} ${Errors}
    StrCpy $1 1
  ${EndIf}
  ClearErrors
  EnumRegKey $2 HKCU "${SETTINGS_KEY}" 0
  ${IfNot} ${Errors}
  ${AndIf} $2 != ""
    StrCpy $1 1
  ${EndIf}
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  ${IfThen} $1 == 1 ${|} ${un.Report} "$(KeyRemovedText)HKCU\${SETTINGS_KEY}" ${|}
  ${IfThen} $1 == 1 ${|} ${un.Report} "$(UserDataRemovedText)" ${|}
FunctionEnd

; "1" on the stack when a file (not a folder) by the name on the stack
; is in the installation's folder.
Function un.IsOurFileThere
  Exch $0
  ${If} ${FileExists} "$INSTDIR\$0"
  ${AndIfNot} ${FileExists} "$INSTDIR\$0\*.*"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Exch $0
FunctionEnd

; "1" on the stack when anything by one of our names is left in the
; folder: a program, or one renamed out of the way.
Function un.OursRemain
  Push $0
  Push $1
  StrCpy $1 0
  ${IfThen} ${FileExists} "$INSTDIR\${PROGRAM}" ${|} StrCpy $1 1 ${|}
  ${IfThen} ${FileExists} "$INSTDIR\${DOCTOR_PROGRAM}" ${|} StrCpy $1 1 ${|}
  ${IfThen} ${FileExists} "$INSTDIR\${UNINSTALLER}" ${|} StrCpy $1 1 ${|}
  ${IfThen} ${FileExists} "$INSTDIR\${PROGRAM}${LEFTOVER_SUFFIX}*" ${|} StrCpy $1 1 ${|}
  ${IfThen} ${FileExists} "$INSTDIR\${DOCTOR_PROGRAM}${LEFTOVER_SUFFIX}*" ${|} StrCpy $1 1 ${|}
  ${IfThen} ${FileExists} "$INSTDIR\${UNINSTALLER}${LEFTOVER_SUFFIX}*" ${|} StrCpy $1 1 ${|}
  StrCpy $0 $1
  Pop $1
  Exch $0
FunctionEnd

Section "Uninstall"
  SetDetailsPrint none
  ; The installer's own files, by name; the record last, and the folders
  ; only as many as it made, each only when empty.
  ClearErrors
  ReadINIStr $FoldersMade "$INSTDIR\${RECORD}" "uninstall" "folders_made"
  ${IfThen} ${Errors} ${|} StrCpy $FoldersMade 0 ${|}
  Call un.SweepLeftovers
  ; Run as "uninstall.exe _?=<folder>", the uninstaller runs from its own
  ; file, which it cannot remove; else from a copy elsewhere.
  StrCpy $R1 0
  ${IfThen} $EXEPATH == "$INSTDIR\${UNINSTALLER}" ${|} StrCpy $R1 1 ${|}
  ; A handler or a doctor still running gets a few seconds to end.
  StrCpy $R0 0
  ${Do}
    ${un.DeleteLogged} "$INSTDIR\${PROGRAM}"
    ${un.DeleteLogged} "$INSTDIR\${DOCTOR_PROGRAM}"
    ${If} $R1 != 1
      ${un.DeleteLogged} "$INSTDIR\${UNINSTALLER}"
    ${EndIf}
    Push "${PROGRAM}"
    Call un.IsOurFileThere
    Pop $0
    Push "${DOCTOR_PROGRAM}"
    Call un.IsOurFileThere
    Pop $1
    ${If} $0 == 0
    ${AndIf} $1 == 0
      ${ExitDo}
    ${EndIf}
    IntOp $R0 $R0 + 1
    ${IfThen} $R0 >= ${IN_USE_WAIT_HALF_SECONDS} ${|} ${ExitDo} ${|}
    Sleep 500
  ${Loop}
  Push "${PROGRAM}"
  Call un.MoveAside
  Push "${DOCTOR_PROGRAM}"
  Call un.MoveAside
  ${If} $R1 != 1
    Push "${UNINSTALLER}"
    Call un.MoveAside
  ${EndIf}

  Call un.RemoveScheme

  ; The entry goes only when it names this copy.
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
    ${un.DeleteRegKeyLogged} "${UNINSTALL_KEY}"
    ; The doctor's entry in the Start menu, by either name, goes with the
    ; installation that the entry names, which made it.
    ${un.DeleteLogged} "$SMPROGRAMS\${CHECK_SHORTCUT_ENGLISH}.lnk"
    ${un.DeleteLogged} "$SMPROGRAMS\${CHECK_SHORTCUT_KOREAN}.lnk"
  ${Else}
    ${un.Report} "$(EntryKeptText)"
  ${EndIf}

  ; The users' logs of an installation for all users lie in each user's
  ; profile, out of an uninstaller's reach.
  ${If} $Users != "all"
    Call un.RemoveUserData
  ${EndIf}

  ; While a file of ours is left (one in use, renamed or not), the record
  ; stays, so that the folder is still known as ours and the next
  ; installation goes into it, not into a folder inside it.
  Call un.OursRemain
  Pop $0
  ${If} $0 == 1
    ${un.Report} "$(RecordKeptText)"
  ${Else}
    ${un.DeleteLogged} "$INSTDIR\${RECORD}"
    StrCpy $0 "$INSTDIR"
    ${DoWhile} $FoldersMade > 0
      ${un.RMDirLogged} "$0"
      ${If} ${FileExists} "$0\*.*"
        ${un.Report} "$(FolderKeptText)"
        ${ExitDo}
      ${EndIf}
      IntOp $FoldersMade $FoldersMade - 1
      ${un.GetParent} "$0" $0
    ${Loop}
  ${EndIf}
  ${un.Report} "$(UninstalledText)"
SectionEnd
