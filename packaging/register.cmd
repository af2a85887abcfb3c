@echo off
rem Registers the quillarch: URL scheme for the current user, so that a web
rem browser starts quillarch-url-handler.exe from this script's folder.
rem No administrator rights are needed. Run it again after moving the folder.
rem It ends with a pause, so that a double-clicked window stays open until the
rem message is read; "register.cmd < nul" runs it without waiting.
rem Every message is shown in English, and first in Korean when the console's
rem code page is 949: cmd reads this file in that code page, so the Korean
rem lines are code page 949 bytes, reached only then ("if defined KO").
setlocal DisableDelayedExpansion
set "HANDLER=%~dp0quillarch-url-handler.exe"
set "KEY=HKCU\Software\Classes\quillarch"
set "KO="
set "CP="
for /f "tokens=2 delims=:" %%c in ('chcp') do set "CP=%%c"
if "%CP: =%"=="949" set "KO=1"
if "%CP: =%"=="949." set "KO=1"
rem The path is used through delayed expansion only, so that characters such
rem as "&" or "(" in a folder name reach reg.exe as they are.
setlocal EnableDelayedExpansion
set "STATUS=1"
if not exist "!HANDLER!" (
  if defined KO echo 이 스크립트가 있는 폴더에 quillarch-url-handler.exe 가 없습니다.
  echo quillarch-url-handler.exe is not in the folder of this script.
  goto finish
)
reg add "!KEY!" /ve /t REG_SZ /d "URL:quillarch" /f >nul
if errorlevel 1 goto failed
reg add "!KEY!" /v "URL Protocol" /t REG_SZ /f >nul
if errorlevel 1 goto failed
reg add "!KEY!\shell\open\command" /ve /t REG_SZ /d "\"!HANDLER!\" \"%%1\"" /f >nul
if errorlevel 1 goto failed
if defined KO echo 이제 quillarch: 링크는 "!HANDLER!" 로 열립니다.
echo quillarch: links now open "!HANDLER!".
set "STATUS=0"
goto finish

:failed
if defined KO echo quillarch: 링크를 등록하지 못했습니다.
echo The quillarch: scheme could not be registered.

:finish
pause
exit /b %STATUS%
