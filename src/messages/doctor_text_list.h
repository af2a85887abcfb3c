#pragma once

// The doctor's own texts, in UTF-8: one entry a line, X(constant,
// "wording"). The doctor prints each beside its English. The build writes
// them as code page 949 bytes, like every text the user reads, into
// messages/doctor_texts.h (cmake/cp949_texts.py);
// tests/unit/messages_test.cpp checks those bytes against this wording.
// Escapes: only \\, \" and \n. Every entry ends in a backslash; the comment
// after the last one ends the list.

// clang-format off
#define QUILLARCH_DOCTOR_TEXTS(X) \
  X(kDoctorCheckTitle, "설치 점검") \
  X(kDoctorDryRunTitle, "링크 시험 실행 (아무것도 시작하지 않음)") \
  X(kDoctorLogTitle, "요청 기록: 최근 %d개까지, 오래된 것부터") \
  X(kDoctorOk, "정상") \
  X(kDoctorProblem, "문제") \
  X(kDoctorInfo, "정보") \
  X(kDoctorFix, "해결") \
  X(kDoctorScheme, "quillarch: 링크 등록") \
  X(kDoctorSchemeUser, "현재 사용자") \
  X(kDoctorSchemeMachine, "컴퓨터 전체") \
  X(kDoctorNotRegistered, "등록되어 있지 않습니다") \
  X(kDoctorDefaultValue, "기본값") \
  X(kDoctorUrlProtocol, "URL Protocol 값") \
  X(kDoctorMissingValue, "값이 없습니다") \
  X(kDoctorWrongValue, "값이 다릅니다") \
  X(kDoctorOpenCommand, "열기 명령") \
  X(kDoctorUnquoted, "프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 않습니다") \
  X(kDoctorProgram, "프로그램") \
  X(kDoctorFileMissing, "파일이 없습니다") \
  X(kDoctorNotThisHandler, "이 링크 처리기가 아닙니다") \
  X(kDoctorThisRelease, "이 릴리스의 처리기") \
  X(kDoctorNotThisRelease, "버전 정보는 이 릴리스의 것이지만 파일은 이 릴리스의 처리기가 아닙니다 (이미지가 다름)") \
  X(kDoctorImageUnreadable, "파일을 읽을 수 없어 이 릴리스의 처리기인지 알 수 없습니다") \
  X(kDoctorOtherVersion, "다른 버전의 처리기라 이 점검 도구로는 확인할 수 없습니다") \
  X(kDoctorSignature, "서명") \
  X(kDoctorSignedBy, "서명자 (신뢰 여부는 확인하지 않음)") \
  X(kDoctorSignerUnknown, "서명되어 있지만 시스템이 서명자를 알려 주지 않습니다") \
  X(kDoctorInstallation, "설치 방식") \
  X(kDoctorByInstaller, "설치 프로그램으로 설치됨") \
  X(kDoctorZipCopy, "ZIP 패키지에서 풀어 놓은 복사본") \
  X(kDoctorKindUnknown, "알 수 없음") \
  X(kDoctorRunInstaller, "설치 프로그램을 다시 실행하십시오") \
  X(kDoctorByInstallerAllUsers, "설치 프로그램으로 모든 사용자에게 설치됨") \
  X(kDoctorRunInstallerAllUsers, "관리자 권한으로 설치 프로그램을 /AllUsers 로 다시 실행하십시오") \
  X(kDoctorRunRegister, "이 폴더에서 register.cmd 를 실행하십시오") \
  X(kDoctorRunRegisterMoved, "처리기가 지금 있는 폴더에서 register.cmd 를 실행하십시오") \
  X(kDoctorRunEither, "설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 실행하십시오") \
  X(kDoctorShellCommand, "셸이 여는 명령") \
  X(kDoctorShellDiffers, "레지스트리의 열기 명령과 다릅니다") \
  X(kDoctorShellFindsNone, "셸이 찾지 못합니다") \
  X(kDoctorShellUserOnly, "셸이 찾지 못합니다: 현재 사용자에게만 된 등록을 읽지 않습니다 (Wine 처럼)") \
  X(kDoctorShellNoRegistry, "레지스트리에는 열기 명령이 없는데 셸이 찾습니다") \
  X(kDoctorFixMachineCopy, "HKEY_CURRENT_USER\\Software\\Classes\\quillarch 키를 HKEY_LOCAL_MACHINE\\Software\\Classes\\quillarch 로 복사하십시오 (관리자 권한 필요)") \
  X(kDoctorSystemDrive, "시스템 드라이브") \
  X(kDoctorNotKnown, "알 수 없습니다") \
  X(kDoctorFixSystemDrive, "컴퓨터를 다시 시작하고, 그래도 Windows 폴더를 알 수 없으면 Windows 를 복구하십시오") \
  X(kDoctorDesktop, "바탕 화면 폴더") \
  X(kDoctorNoDesktopValue, "레지스트리에 값이 없습니다") \
  X(kDoctorNotFullPath, "전체 경로가 아닙니다") \
  X(kDoctorNoFolder, "폴더가 없습니다") \
  X(kDoctorFixDesktop, "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: C:\\Users\\<이름>\\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 이 값을 다시 씁니다") \
  X(kDoctorCommonHelper, "공용 도우미") \
  X(kDoctorReinstallLauncher, "Quillarch 런처를 다시 설치하십시오") \
  X(kDoctorLastRun, "마지막 실행") \
  X(kDoctorNoRun, "기록된 실행이 없습니다") \
  X(kDoctorNoLog, "요청 기록 파일이 없습니다") \
  X(kDoctorNoLogFolder, "LOCALAPPDATA 가 없어 요청 기록이 있는 곳을 알 수 없습니다") \
  X(kDoctorLogOff, "요청 기록이 꺼져 있습니다 (HKEY_CURRENT_USER\\Software\\quillarch-url-handler 의 Log 값이 0)") \
  X(kDoctorLogFile, "기록 파일") \
  X(kDoctorNoRecords, "기록이 없습니다") \
  X(kDoctorRecord, "기록") \
  X(kDoctorDamagedLine, "손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님") \
  X(kDoctorEchoCut, "앞부분만 보임, 모두 %d 바이트") \
  X(kDoctorDamagedSkipped, "손상된 줄 %d개를 건너뜀 (실행 기록이 아님)") \
  X(kDoctorLogEndOnly, "파일의 끝부분만 읽음: 그 앞의 바이트와 거기서 시작하는 첫 줄은 빠짐") \
  X(kDoctorRedactedLink, "링크 (<n bytes> 는 기록하지 않은 n 바이트)") \
  X(kDoctorCut, "잘림") \
  X(kDoctorCutValue, "앞부분만 기록됨, 모두 %d 바이트") \
  X(kDoctorLeftOut, "기록의 크기 한도로 빠진 결과") \
  X(kDoctorRequestLog, "요청 기록") \
  X(kDoctorWholeLinks, "링크 전체를 기록하는 중 (Log = 2), 되돌리려면") \
  X(kDoctorExitCode, "종료 코드") \
  X(kDoctorNoLink, "없음 (인수가 하나가 아님)") \
  X(kDoctorLink, "링크") \
  X(kDoctorFields, "요청 필드") \
  X(kDoctorFind, "파일 찾기") \
  X(kDoctorFound, "있음") \
  X(kDoctorNotFound, "없음") \
  X(kDoctorRead, "값 읽기") \
  X(kDoctorWorkingDir, "작업 폴더") \
  X(kDoctorFailed, "실패") \
  X(kDoctorBox, "메시지 상자") \
  X(kDoctorMeaning, "뜻") \
  X(kDoctorStart, "도우미 시작") \
  X(kDoctorCommandLine, "명령줄") \
  X(kDoctorNotStarted, "시작되지 않음") \
  X(kDoctorBrowserFolder, "브라우저가 처리기를 시작하는 폴더") \
  X(kDoctorPause, "대기") \
  X(kDoctorReason, "이유") \
  X(kDoctorNothingStarted, "시작될 도우미가 없습니다") \
  X(kDoctorUsageText, "사용법") \
  X(kDoctorUsageLog, "요청 기록의 마지막 N개 (기본 10개)") \
  X(kDoctorUsageHelp, "이 도움말") \
  X(kDoctorUsageVersion, "버전") \
  X(kDoctorExitWell, "설치에 문제가 없음, 도우미가 시작됨, 기록을 보임") \
  X(kDoctorExitProblems, "설치에 문제가 있음, 시작될 도우미가 없음, 기록이 없음") \
  X(kDoctorExitUsage, "잘못된 사용") \
  X(kDoctorSummary, "요약") \
  X(kDoctorNoProblems, "문제 없음") \
  X(kDoctorProblemCount, "문제 %d개") \
  X(kDoctorRecordsShown, "기록 %d개를 보임") \
  X(kDoctorHelperStarts, "도우미가 시작됩니다") \
  X(kDoctorPressEnter, "Enter 키를 누르면 창이 닫힙니다") \
  X(kDoctorBadLogCount, "--log 에는 1부터 99999까지의 정수를 씁니다") \
  X(kDoctorLookedFor, "찾아본 정보 파일 (이 시스템의 드라이브)") \
  /* the end of the list */
// clang-format on
