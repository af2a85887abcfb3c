@echo off
rem Removes the quillarch: URL scheme of the current user, which register.cmd
rem wrote. The program's folder itself is left as it is.
rem It ends with a pause, so that a double-clicked window stays open until the
rem message is read; "unregister.cmd < nul" runs it without waiting.
rem Every message is shown in English, and first in Korean when the console's
rem code page is 949: cmd reads this file in that code page, so the Korean
rem lines are code page 949 bytes, reached only then ("if defined KO").
setlocal
set "KEY=HKCU\Software\Classes\quillarch"
set "KO="
set "CP="
for /f "tokens=2 delims=:" %%c in ('chcp') do set "CP=%%c"
if "%CP: =%"=="949" set "KO=1"
if "%CP: =%"=="949." set "KO=1"
set "STATUS=0"
reg query "%KEY%" >nul 2>&1
if errorlevel 1 (
  if defined KO echo 이 사용자에게는 quillarch: 링크가 등록되어 있지 않습니다.
  echo The quillarch: scheme is not registered for this user.
  goto finish
)
reg delete "%KEY%" /f >nul
if errorlevel 1 goto failed
if defined KO echo quillarch: 링크 등록을 지웠습니다.
echo The quillarch: scheme is no longer registered.
goto finish

:failed
if defined KO echo quillarch: 링크 등록을 지우지 못했습니다.
echo The quillarch: scheme could not be removed.
set "STATUS=1"

:finish
pause
exit /b %STATUS%
