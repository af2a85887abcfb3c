; The per-user installer: puts the handler into the user's own programs
; folder, registers the quillarch: scheme for the user exactly as
; register.cmd does, and adds an uninstall entry. No administrator rights.
;   makensis -DVERSION=<x.y.z> -DHANDLER=<handler.exe> -DDOCTOR=<doctor.exe>
;            -DOUTFILE=<setup.exe> installer.nsi
; "/S" installs and uninstalls silently.

Unicode true
; A 64-bit installer: the 32-bit one does not run where only 64-bit
; programs do.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "quillarch-url-handler"
!define DISPLAY_NAME "quillarch URL launch handler"
!define PUBLISHER "Quillarch"
!define PROGRAM "quillarch-url-handler.exe"
!define DOCTOR_PROGRAM "quillarch-doctor.exe"
!define SCHEME_KEY "Software\Classes\quillarch"
!define UNINSTALL_KEY \
  "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${DISPLAY_NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${DISPLAY_NAME}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${DISPLAY_NAME} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!define MUI_WELCOMEPAGE_TEXT "$(WelcomeText)"
!define MUI_FINISHPAGE_TEXT "$(FinishText)"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The pages follow the user's language: Korean, else English.
!insertmacro MUI_LANGUAGE "Korean"
!insertmacro MUI_LANGUAGE "English"

LangString WelcomeText ${LANG_KOREAN} "quillarch: 링크를 열어 Quillarch 런처에 요청을 전달하는 프로그램을 설치합니다.$\r$\n$\r$\n설치 폴더: $INSTDIR$\r$\n관리자 권한은 필요 없으며, 현재 사용자에게만 설치됩니다."
LangString WelcomeText ${LANG_ENGLISH} "This installs the program that opens quillarch: links and passes them on to the Quillarch launcher.$\r$\n$\r$\nFolder: $INSTDIR$\r$\nNo administrator rights are needed; it is installed for the current user only."
LangString FinishText ${LANG_KOREAN} "이제 브라우저에서 quillarch: 링크를 열 수 있습니다. 처음 열 때 브라우저가 프로그램 실행을 허용할지 물으면 허용하십시오.$\r$\n$\r$\n제거는 Windows 설정의 앱 목록에서 할 수 있습니다."
LangString FinishText ${LANG_ENGLISH} "quillarch: links now open from the browser. The first time, when the browser asks whether it may start the program, allow it.$\r$\n$\r$\nRemove it from the list of apps in the Windows settings."

Section "Install"
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM}" "${HANDLER}"
  ; The help desks' tool, beside the handler.
  File "/oname=${DOCTOR_PROGRAM}" "${DOCTOR}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The same key and values as register.cmd writes.
  WriteRegStr HKCU "${SCHEME_KEY}" "" "URL:quillarch"
  WriteRegStr HKCU "${SCHEME_KEY}" "URL Protocol" ""
  WriteRegStr HKCU "${SCHEME_KEY}\shell\open\command" "" \
    '"$INSTDIR\${PROGRAM}" "%1"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${DISPLAY_NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In kilobytes, as the list of apps shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\${PROGRAM}"
  Delete "$INSTDIR\${DOCTOR_PROGRAM}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: nothing that is not ours is removed.
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${SCHEME_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
