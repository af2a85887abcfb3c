@echo off
rem Removes the quillarch: URL scheme of the current user, which register.cmd
rem wrote. The program's folder itself is left as it is.
setlocal
set "KEY=HKCU\Software\Classes\quillarch"
reg query "%KEY%" >nul 2>&1
if errorlevel 1 (
  echo The quillarch: scheme is not registered for this user.
  exit /b 0
)
reg delete "%KEY%" /f >nul
if errorlevel 1 goto failed
echo The quillarch: scheme is no longer registered.
exit /b 0

:failed
echo The quillarch: scheme could not be removed.
exit /b 1
