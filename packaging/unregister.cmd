@echo off
rem Removes the quillarch: URL scheme of the current user, which register.cmd
rem wrote. The program's folder itself is left as it is.
rem It ends with a pause, so that a double-clicked window stays open until the
rem message is read; "unregister.cmd < nul" runs it without waiting.
setlocal
set "KEY=HKCU\Software\Classes\quillarch"
set "STATUS=0"
reg query "%KEY%" >nul 2>&1
if errorlevel 1 (
  echo The quillarch: scheme is not registered for this user.
  goto finish
)
reg delete "%KEY%" /f >nul
if errorlevel 1 goto failed
echo The quillarch: scheme is no longer registered.
goto finish

:failed
echo The quillarch: scheme could not be removed.
set "STATUS=1"

:finish
pause
exit /b %STATUS%
