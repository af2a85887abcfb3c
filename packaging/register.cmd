@echo off
rem Registers the quillarch: URL scheme for the current user, so that a web
rem browser starts quillarch-url-handler.exe from this script's folder.
rem No administrator rights are needed. Run it again after moving the folder.
rem It ends with a pause, so that a double-clicked window stays open until the
rem message is read; "register.cmd < nul" runs it without waiting.
setlocal DisableDelayedExpansion
set "HANDLER=%~dp0quillarch-url-handler.exe"
set "KEY=HKCU\Software\Classes\quillarch"
rem The path is used through delayed expansion only, so that characters such
rem as "&" or "(" in a folder name reach reg.exe as they are.
setlocal EnableDelayedExpansion
set "STATUS=1"
if not exist "!HANDLER!" (
  echo quillarch-url-handler.exe is not in the folder of this script.
  goto finish
)
reg add "!KEY!" /ve /t REG_SZ /d "URL:quillarch" /f >nul
if errorlevel 1 goto failed
reg add "!KEY!" /v "URL Protocol" /t REG_SZ /f >nul
if errorlevel 1 goto failed
reg add "!KEY!\shell\open\command" /ve /t REG_SZ /d "\"!HANDLER!\" \"%%1\"" /f >nul
if errorlevel 1 goto failed
echo quillarch: links now open "!HANDLER!".
set "STATUS=0"
goto finish

:failed
echo The quillarch: scheme could not be registered.

:finish
pause
exit /b %STATUS%
