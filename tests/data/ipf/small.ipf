:userdoc.
:title.KORVENTA59q
:docprof toc=123.
:h1.KORVENTA59q
:lines align=center.
:elines.
:cgraphic.
:color fc=red.
 Û   Û   ÛßßßÛÛÛ ÛßßßßÛ  ÛÛ    Û Ûßßßßßß ÛßßßßßÛ ßßßÛßßß  ÛßßßÛ  Ûßßßßßß
 ÛÜÜÛÜÜÜ Û    ßÛ ÛÜÜÜÜÛÜ ÛÛ   ÜÛ ÛÜÜÜÜÜÜ ÛÜ    Û    ÛÜ   ÜÛÜÜÜÛÜ ÛÜÜÜÜÜÜ
 ÛÛ    Û Û     Û ÛÛ    Û  Û   Û  ÛÛ      ÛÛ    Û    ÛÛ   ÛÛ    Û      ÛÛ
 ÛÛ    Û ÛÜÜÜÜÜÛ ÛÛ    Û  ÛÜÜÜÛ  ÛÛÜÜÜÜÜ ÛÛ    Û    ÛÛ   ÛÛ    Û ÛÜÜÜÜÛÛ
:color fc=default.
:ecgraphic.
:color fc=default.
:lines align=center.
:elines.
:h1.About KORVENTA program

:artwork align=center name='KORVENTA.BMP'.

:lines align=center.
KORVENTA  Version 5.9q

by Korventa Team

native Linux edition

  Support&colon. see the manual
korventa@example.org 

:elines.
:h1.Overview
:cgraphic.
:color fc=red.
 ÛßßßÛÛÛ ÛÛ    Û Ûßßßßßß ÛßßßßÛ  ÛÛ    Û  Û   Ûßßßßßß Û  Û  Û
 Û    ßÛ ÛÛ   ÜÛ ÛÜÜÜÜÜÜ ÛÜÜÜÜÛÜ ÛÛ   ÜÛ  ÛÜ  ÛÜÜÜÜÜÜ ÛÜ Û  Û
 Û     Û  Û   Û  ÛÛ      ÛÛ    Û  Û   Û   ÛÛ  ÛÛ      ÛÛ Û  Û
 ÛÜÜÜÜÜÛ  ÛÜÜÜÛ  ÛÛÜÜÜÜÜ ÛÛ    Û  ÛÜÜÜÛ   ÛÛ  ÛÛÜÜÜÜÜ ÛÛÜÛÜÜÛ
:color fc=default.
:ecgraphic.
:lines align=center.
list creation date: Sat Jun 15 12&colon.00
Maximum privilege shown: Normal
:elines.
:cgraphic.
:hp2.
Area     Description                         Files    Bytes
ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ÄÄÄÄÄ ÄÄÄÄÄÄÄÄÄ 
:link reftype=hd refid=A$GAM.GAM     :elink. Games                                   2     2344K
:link reftype=hd refid=A$UTL.UTL     :elink. Utilities&colon. tools &amp. more                 2      117K
ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ÄÄÄÄÄ ÄÄÄÄÄÄÄÄÄ 
                                      Total:     4     2461K
:ehp2.
:ecgraphic.
:h1.File List per Area
:lines align=center.
Date flag: new on this system since: :hp8.*:ehp8. = 1 week, :hp8.+:ehp8. = 1 month
:elines.

:p.Continue with filearea:link reftype=hd refid=A$GAM. GAM :elink.&colon. Games                                        
:h2 id=A$GAM.GAM - Games
:cgraphic.
:color fc=red. ÛßßßßßÛ  ÛßßßÛ  ÛßßÛßßÛ:color fc=default. º :hp2.Games:ehp2.
:color fc=red. ÛÜ  ÜÜÜ ÜÛÜÜÜÛÜ ÛÜ Û  Û:color fc=default. º :hp2.Available: 2 files (2344 KB):ehp2.
:color fc=red. ÛÛ    Û ÛÛ    Û ÛÛ Û  Û:color fc=default. º :hp2.Privilege: Normal:ehp2.
:color fc=red. ÛÛÜÜÜÜÛ ÛÛ    Û ÛÛ Û  Û:color fc=default. º :hp2.Newest: DOOM.ZIP  5-20-24 (avail:  5-20-24):ehp2.
:ecgraphic.
:dl tsize=20 compact.
:hp6.:dthd.Filename:ddhd.Description:ehp6.
:dt.:link refid=F$0 reftype=fn.DOOM.ZIP:elink.:hp8.+:ehp8.
:dd.:dt.:link refid=F$1 reftype=fn.EMPTY.DAT:elink.
:dd.:hp1.Zero bytes, still here:ehp1.
:edl.
:p.Continue with filearea:link reftype=hd refid=A$UTL. UTL :elink.&colon. Utilities&colon. tools &amp. more            
:fn id=F$0.2344K  5-20-24+:efn.
:fn id=F$1.   0K  1-10-23 :efn.
:h2 id=A$UTL.UTL - Utilities&colon. tools &amp. more
:cgraphic.
:color fc=red. Û     Û ßßßÛßßß Û      :color fc=default. º :hp2.Utilities&colon. tools &amp. more:ehp2.
:color fc=red. ÛÜ    Û    ÛÜ   ÛÜ     :color fc=default. º :hp2.Available: 2 files (117 KB):ehp2.
:color fc=red. ÛÛ    Û    ÛÛ   ÛÛ     :color fc=default. º :hp2.Privilege: Normal:ehp2.
:color fc=red. ÛÛÜÜÜÜÛ    ÛÛ   ÛÛÜÜÜÜÜ:color fc=default. º :hp2.Newest: ZIP.EXE  6-14-24 (avail:  6-14-24):ehp2.
:ecgraphic.
:dl tsize=20 compact.
:hp6.:dthd.Filename:ddhd.Description:ehp6.
:dt.:link refid=F$2 reftype=fn.ARJ.EXE:elink.
:dd.:hp1.Offline packer:ehp1.
:dt.:link refid=F$4 reftype=fn.ZIP.EXE:elink.:hp8.*:ehp8.
:dd.Packer&colon. the &rbl.best&rbl. one
:edl.
:fn id=F$2. -- OFFLINE -- :efn.
:fn id=F$4. 118K  6-14-24*:efn.
:h1.Epilog
:lines align=center.



  ÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍ 
   This list was created with KORVENTA 5.9q (64-bits)  -  by Korventa Team
                  on Sat Jun 15 12&colon.00 under Linux 6.1
  ÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍ 

:elines.
:euserdoc.
